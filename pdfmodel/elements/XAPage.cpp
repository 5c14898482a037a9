#include "pdfmodel/elements/XAPage.h"

XAPage::EXNilContent::EXNilContent() = default;

XAPage::EXPageSaveError::EXPageSaveError() = default;
