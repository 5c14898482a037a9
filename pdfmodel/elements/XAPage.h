// A page of the page object model.
#pragma once

class XAPage {
 public:
  // Thrown by value when a page's content is missing where it is needed, and
  // when a page cannot be saved. They derive from no other class: handlers
  // for the foundation's GException do not catch them.
  class EXNilContent {
   public:
    EXNilContent();
  };
  class EXPageSaveError {
   public:
    EXPageSaveError();
  };
};
