// A file that could not be opened, created, read or written, with the standard message that
// names it ("%1 へのアクセスは拒否されました。" and its siblings).
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace plim {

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
  FileError(FileErrorKind kind, const std::string& path)
      : std::runtime_error(FormatMessage(kind, path)), kind_(kind), path_(path) {}

  // Classifies an errno value as the kind of file error the user is told about.
  static FileErrorKind KindFromErrno(int error) {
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
      default:
        return FileErrorKind::Generic;
    }
  }
  static FileError FromErrno(int error, const std::string& path) {
    return FileError(KindFromErrno(error), path);
  }

  static std::string FormatMessage(FileErrorKind kind, const std::string& path) {
    switch (kind) {
      case FileErrorKind::NotFound:
        return path + " が見つかりません。";
      case FileErrorKind::BadPath:
        return path + " はパスとして無効です。";
      case FileErrorKind::AccessDenied:
        return path + " へのアクセスは拒否されました。";
      case FileErrorKind::DiskFull:
        return path + " へのアクセス中にディスクがいっぱいになりました。";
      case FileErrorKind::EndOfFile:
        return path + " へのアクセス中にファイルの終わりを越えて読み込もうとしました。";
      case FileErrorKind::NoReader:
        return path + " はパイプですが、読み出すプログラムがありません。";
      case FileErrorKind::Generic:
        break;
    }
    return path + " へのアクセス中に予期しないエラーが発生しました。";
  }

  FileErrorKind kind() const { return kind_; }
  const std::string& path() const { return path_; }

 private:
  FileErrorKind kind_;
  std::string path_;
};

}  // namespace plim
