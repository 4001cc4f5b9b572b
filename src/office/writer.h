// Reading one document's whole text through the office-suite layer.
#pragma once

#include <string>

#include "model/form.h"
#include "office/suite.h"

namespace quill {

// Opens the document hidden, takes its text, pauses, closes it. Never fails
// outward: each failing step is reported and the next one runs; the result is
// the text, or "" when it was not obtained.
std::string ReturnDocumentString(Form1& form, const std::string& path);

// A new com.sun.star.beans.PropertyValue from a service manager of its own.
office::PropertyValue MakePropertyValue(
    office::OfficeSuite& suite, const std::string& name,
    decltype(office::PropertyValue::Value) value);

// The document URL for a path: a percent-encoded file URL of its absolute
// form, so that names with spaces, "#", "%" or non-ASCII letters load.
std::string DocumentUrl(const std::string& path);

}  // namespace quill
