// Names and sizes of the host function tables the plug-ins import.
#pragma once

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/ASExtra.h"
#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/Core.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDFEdit.h"
#include "platform/hostapi/PDModel.h"
#include "platform/hostapi/PDSysFont.h"
#include "platform/hostapi/PagePDEContent.h"
#include "platform/hostapi/PDSWrite.h"
#include "platform/hostapi/Win.h"
