// Exceptions of the dataset model and the fixed texts they carry.
#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// Raised by datasets and fields. The texts are fixed (see the S* constants below) because
// forms may recognise and translate them.
class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const QString& message);
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// The silent exception: an event handler throws it to cancel the operation under way
// (e.g. BeforePost refusing a record). Top-level handlers ignore it.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void DatabaseError(const QString& message);
[[noreturn]] void Abort();

// Fixed message texts. "%1", "%2"... are filled with QString::arg.
namespace dbmsg {
inline constexpr const char* SFieldRequired = "Field '%1' must have a value";
inline constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* SFieldNotFound = "Field '%1' not found";
inline constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* SFieldReadOnly = "Field '%1' cannot be modified";
inline constexpr const char* SNotBrowsing = "Dataset not in browse mode";
inline constexpr const char* SRecordNotFound = "Record not found";
inline constexpr const char* SBookmarkNotFound = "Bookmark not found";
inline constexpr const char* SDuplicateFieldName = "Duplicate field name '%1'";
inline constexpr const char* SFieldTypeMismatch =
    "Type mismatch for field '%1', expecting: %2 actual: %3";
inline constexpr const char* SFieldAccessError = "Cannot access field '%1' as type %2";
inline constexpr const char* SInvalidIntegerValue = "'%1' is not a valid integer value";
inline constexpr const char* SInvalidFloatValue = "'%1' is not a valid floating point value";
inline constexpr const char* SInvalidDateValue = "'%1' is not a valid date";
inline constexpr const char* SInvalidTimeValue = "'%1' is not a valid time";
inline constexpr const char* SInvalidDateTimeValue = "'%1' is not a valid date and time";
inline constexpr const char* SInvalidBoolValue = "'%1' is not a valid boolean value";
inline constexpr const char* SFieldRangeError = "%1 is not a valid value for field '%2'";
inline constexpr const char* SLookupInfoError = "Lookup information for field '%1' is incomplete";
inline constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";
inline constexpr const char* SFieldIndexError = "Field index out of range";
inline constexpr const char* SFieldNotCalculated = "Field '%1' is not a calculated field";
}  // namespace dbmsg
