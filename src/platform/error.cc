/*
 * Turns an error number into its fixed description and throws the two together as Error. Any
 * number outside the listed cases gets the generic application-defined text.
 */
#include "platform/error.h"

namespace quill {

std::string DescribeError(int number) {
  switch (number) {
    case kErrInvalidCall:
      return "Invalid procedure call or argument";
    case kErrSubscriptOutOfRange:
      return "Subscript out of range";
    case kErrFileNotFound:
      return "File not found";
    case kErrPermissionDenied:
      return "Permission denied";
    case kErrPathFileAccess:
      return "Path/File access error";
    case kErrPathNotFound:
      return "Path not found";
    case kErrObjectNotSet:
      return "Object variable or With block variable not set";
    case kErrCannotCreateObject:
      return "ActiveX component can't create object";
    case kErrAutomation:
      return "Automation error";
    case kErrDialogBufferTooSmall:
      return "The name buffer is too small for the selected file names";
    case kErrListIndexOutOfBounds:
      return "Index out of bounds";
    default:
      return "Application-defined or object-defined error";
  }
}

// The thrown Error keeps the number unchanged, so a catcher can compare it with the kErr constants
// even when the description is only the generic one.
void Raise(int number) { throw Error(number, DescribeError(number)); }

}  // namespace quill
