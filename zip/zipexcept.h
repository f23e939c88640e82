// The exception classes of the zip engine. Every class carries a fixed English text; callers
// tell the kinds apart by class, never by text.
#pragma once

#include <stdexcept>
#include <string>

namespace zip {

// Base of everything the engine raises; "Exception" with a message of its own.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Stream failures (the runtime library's family).
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
 public:
  explicit EReadError(const std::string& message = "Stream read error") : EStreamError(message) {}
};
class EWriteError : public EStreamError {
 public:
  explicit EWriteError(const std::string& message = "Stream write error") : EStreamError(message) {}
};

// Index and duplicate errors of the object lists.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// The archive engine's own classes.
class EBadZipFile : public Exception {
 public:
  explicit EBadZipFile(const std::string& message = "Not a valid zip file!") : Exception(message) {}
};
class EIncompleteZip : public Exception {
 public:
  explicit EIncompleteZip(const std::string& message = "Incomplete Zip File")
      : Exception(message) {}
};
class ENotAZipFile : public Exception {
 public:
  explicit ENotAZipFile(const std::string& message = "Not a valid zip file!")
      : Exception(message) {}
};
class EFatalUnzipError : public Exception {
 public:
  explicit EFatalUnzipError(const std::string& message = "Premature end of file reached")
      : Exception(message) {}
};
class EUserCanceled : public Exception {
 public:
  explicit EUserCanceled(const std::string& message = "User Aborted Operation")
      : Exception(message) {}
};
class EBiggerThanUncompressed : public Exception {
 public:
  explicit EBiggerThanUncompressed(
      const std::string& message = "File is larger than uncompressed size!")
      : Exception(message) {}
};
class ENotEnoughRoom : public Exception {
 public:
  using Exception::Exception;
};
class ECantWriteUCF : public Exception {
 public:
  explicit ECantWriteUCF(const std::string& message = "Cant write uncompressed file")
      : Exception(message) {}
};

// Extraction without a destination folder.
class ENoDestDir : public Exception {
 public:
  explicit ENoDestDir(const std::string& message = "No destination folder for extraction")
      : Exception(message) {}
};

// Corrupt compressed data met by a decoder (bad block type, invalid code table, distance
// before the start of the output, stream running past its compressed size). Extraction
// treats it as a failed CRC check of the entry.
class EZipDataError : public Exception {
 public:
  explicit EZipDataError(const std::string& what)
      : Exception("Invalid compressed data (" + what + ")") {}
};

}  // namespace zip
