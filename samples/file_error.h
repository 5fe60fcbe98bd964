// A file that could not be opened, created, read or written, with the standard message that
// names it ("%1 へのアクセスは拒否されました。" and its siblings).
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

#include "engine/translatable.h"

namespace plim {

// The messages, %1 the path.
inline constexpr const char* kMsgFileNotFound =
    PLIM_TRANSLATABLE("Messages", "%1 が見つかりません。");
inline constexpr const char* kMsgFileBadPath =
    PLIM_TRANSLATABLE("Messages", "%1 はパスとして無効です。");
inline constexpr const char* kMsgFileAccessDenied =
    PLIM_TRANSLATABLE("Messages", "%1 へのアクセスは拒否されました。");
inline constexpr const char* kMsgFileDiskFull =
    PLIM_TRANSLATABLE("Messages", "%1 へのアクセス中にディスクがいっぱいになりました。");
inline constexpr const char* kMsgFileEndOfFile = PLIM_TRANSLATABLE(
    "Messages", "%1 へのアクセス中にファイルの終わりを越えて読み込もうとしました。");
inline constexpr const char* kMsgFileNoReader =
    PLIM_TRANSLATABLE("Messages", "%1 はパイプですが、読み出すプログラムがありません。");
inline constexpr const char* kMsgFileGeneric =
    PLIM_TRANSLATABLE("Messages", "%1 へのアクセス中に予期しないエラーが発生しました。");

// KindFromErrno never yields EndOfFile or NoReader; those come only from constructing FileError
// with the kind directly.
enum class FileErrorKind {
  Generic,
  NotFound,
  BadPath,
  AccessDenied,
  DiskFull,
  EndOfFile,
  NoReader,  // a pipe that no program reads
};

class FileError : public std::runtime_error {
 public:
  // The what() text is formatted once from kind and path; both are also kept so callers can branch
  // on the kind or show the path.
  FileError(FileErrorKind kind, const std::string& path)
      : std::runtime_error(FormatMessage(kind, path)), kind_(kind), path_(path) {}

  // Classifies an errno value as the kind of file error the user is told about.
  static FileErrorKind KindFromErrno(int error) {
    // ENOTDIR counts as not found, EISDIR and ETXTBSY as access denied, and EFBIG alongside ENOSPC
    // and EDQUOT as a full disk; EROFS, for example, gives AccessDenied.
    switch (error) {
      case ENOENT:
      case ENOTDIR:
        return FileErrorKind::NotFound;
      case ENAMETOOLONG:
        return FileErrorKind::BadPath;
      case EACCES:
      case EPERM:
      case EROFS:
      case EISDIR:
      case ETXTBSY:
        return FileErrorKind::AccessDenied;
      case ENOSPC:
      case EDQUOT:
      case EFBIG:
        return FileErrorKind::DiskFull;
      // Any other value, zero included, falls back to the generic message.
      default:
        return FileErrorKind::Generic;
    }
  }
  static FileError FromErrno(int error, const std::string& path) {
    return FileError(KindFromErrno(error), path);
  }

  // Each kind fills %1 with the path in its own message.
  static std::string FormatMessage(FileErrorKind kind, const std::string& path) {
    switch (kind) {
      case FileErrorKind::NotFound:
        return FillText(kMsgFileNotFound, {path});
      case FileErrorKind::BadPath:
        return FillText(kMsgFileBadPath, {path});
      case FileErrorKind::AccessDenied:
        return FillText(kMsgFileAccessDenied, {path});
      case FileErrorKind::DiskFull:
        return FillText(kMsgFileDiskFull, {path});
      case FileErrorKind::EndOfFile:
        return FillText(kMsgFileEndOfFile, {path});
      case FileErrorKind::NoReader:
        return FillText(kMsgFileNoReader, {path});
      // Generic breaks out to the fallback below, which also covers a value outside the
      // enumerators.
      case FileErrorKind::Generic:
        break;
    }
    return FillText(kMsgFileGeneric, {path});
  }

  FileErrorKind kind() const { return kind_; }
  const std::string& path() const { return path_; }

 private:
  FileErrorKind kind_;
  std::string path_;
};

}  // namespace plim
