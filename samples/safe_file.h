// Writing a file so that its target is replaced only when the new contents are complete.
//
// The bytes go to a hidden temporary file in the target's folder (after following a symbolic
// link to the file it names), readable and writable by its owner only while it is written. It
// is flushed to the disk, given the permissions of the file it replaces (a new file gets the
// usual mode, 0666 less the umask, or what the folder's default access list gives), and
// renamed over the target. When anything fails the temporary file is removed, the previous
// target is left byte for byte as it was (or there is still no file), and a FileError names the
// path the caller gave, with the message for the cause: a full disk, a refused access, a
// missing folder. A target that exists but is no regular file and no folder (a device such as
// /dev/null, a pipe) cannot be replaced; it is written directly, and a pipe that no program
// reads is reported as such rather than waited for.
//
// The temporary file is named ".NAME.PID-xxxxxx.tmp" and stays registered for removal should
// the program be interrupted (samples/interrupt_cleanup.h). Such a file that a process which no
// longer exists left in a folder (killed outright, or stopped by a power failure) is removed
// by the first write of a later run into that folder, once it is a minute old and if it
// belongs to the same user.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "samples/file_error.h"
#include "samples/interrupt_cleanup.h"

namespace plim {

enum class FileDurability {
  // The new contents are on the disk before the rename: what the user keeps (patches, WAV
  // and ROM files, the command-line tools' outputs).
  Durable,
  // No waiting for the disk: the program's own scratch files in the temporary folder, which
  // are rewritten at every render and worth nothing after a power failure.
  Scratch,
};

class SafeFileBatch;

class SafeFileWriter {
 public:
  // Creates the temporary file beside the target. Throws FileError naming path when the
  // folder does not exist or cannot be written, or the target is a folder or is read-only.
  explicit SafeFileWriter(const std::string& path,
                          FileDurability durability = FileDurability::Durable);
  // A durable file of a batch: Commit closes it complete under its temporary name, and
  // batch.Commit() replaces the target together with the batch's other files.
  SafeFileWriter(const std::string& path, SafeFileBatch& batch);
  // A scratch file named name in the folder open as folderFd (see OpenPrivateFolder): created
  // and renamed relative to that handle, never through a symbolic link, so that a folder put in
  // the place of the one opened is never written into. shownPath is the name in messages.
  SafeFileWriter(int folderFd, const std::string& name, const std::string& shownPath);
  // Removes the temporary file unless Commit succeeded.
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Appends bytes. Throws FileError naming the path on failure (after which only the
  // destructor is of use).
  void Write(const void* data, size_t size);

  // Flushes, closes and renames the temporary file over the target. Throws FileError naming
  // the path on failure; the target is then unchanged. A file of a batch is closed and handed
  // to the batch, which renames it.
  void Commit();

 private:
  void Open();
  void Discard() noexcept;

  std::string path_;        // as the caller gave it: the name in every message
  std::string targetPath_;  // path_ with symbolic links of its last component followed
  std::string tempPath_;    // empty when writing directly to a device or pipe
  int folderFd_ = -1;       // a scratch file's folder: tempPath_ and targetPath_ are names in it
  RemoveOnInterrupt tempRegistration_;
  FileDurability durability_;
  SafeFileBatch* batch_ = nullptr;
  int fd_ = -1;
  bool setsNewFileMode_ = false;  // a new file, to be given the usual mode at the commit
  bool hasOldMode_ = false;
  mode_t oldMode_ = 0;
  uid_t oldOwner_ = 0;
  gid_t oldGroup_ = 0;
};

// Many files replaced together, for a program that writes a batch of them: waiting for the
// disk once per file would cost more than making them. Each file of the batch is written
// complete under its temporary name (SafeFileWriter with the batch); Commit then makes all
// their contents durable with one flush of the file system of each folder, renames each file
// over its target and makes the renames durable, once per folder. Until then every target is
// as it was; a batch destroyed before Commit removes its temporary files. Files may be added
// from several threads at once.
class SafeFileBatch {
 public:
  SafeFileBatch() = default;
  ~SafeFileBatch();
  SafeFileBatch(const SafeFileBatch&) = delete;
  SafeFileBatch& operator=(const SafeFileBatch&) = delete;

  // Replaces the targets of every file handed over so far, whole or not at all, and starts a
  // new batch. When a file cannot be made durable or renamed, every target is left as it was
  // (those already replaced get their old file back, new ones go) and the FileError names the
  // path its writer was given. In a program that removes its leftovers on an interruption
  // (samples/interrupt_cleanup.h), a signal that arrives before every file is in place undoes
  // the batch the same way before the program ends; one that arrives after no longer ends the
  // program, whose outcome is settled.
  std::vector<FileError> Commit();

 private:
  friend class SafeFileWriter;
  struct Folder {
    std::string path;
    int fd = -1;  // opened before any file of the batch is written into it
  };
  struct Ready {
    std::string path;
    std::string tempPath;
    std::string targetPath;
    size_t folder;                       // index into folders_
    RemoveOnInterrupt tempRegistration;  // removed on an interruption until renamed
    // The old target's second name while the batch is put in place: a hard link (linked), or
    // where the old file is moved aside at its turn.
    std::string backupPath{};
    bool linked = false;
    RemoveOnInterrupt backupRegistration{};
  };
  // The folder's index, opening it the first time; -1 when it cannot be opened (its files
  // then fail at Commit as their renames would).
  size_t Watch(const std::string& folder);
  void Hand(Ready ready);
  void Clear() noexcept;

  std::mutex mutex_;
  std::vector<Folder> folders_;
  std::vector<Ready> ready_;
};

// One whole file: SafeFileWriter, one Write, Commit.
void WriteFileSafely(const std::string& path, const void* data, size_t size,
                     FileDurability durability = FileDurability::Durable);
inline void WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes,
                            FileDurability durability = FileDurability::Durable) {
  WriteFileSafely(path, bytes.data(), bytes.size(), durability);
}

// The same as a file of a batch, replaced at the batch's Commit.
void WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes,
                     SafeFileBatch& batch);

// Copies the file from to the file to, replacing it only when complete. A failure to read
// from throws FileError naming from; a failure to write names to.
void CopyFileSafely(const std::string& from, const std::string& to);
// The same as a file of a batch, replaced at the batch's Commit.
void CopyFileSafely(const std::string& from, const std::string& to, SafeFileBatch& batch);

// The file a write to path would replace: symbolic links of the last component followed
// (relative ones against the folder of the link), up to the system's limit of hops. A link
// that leads nowhere on a path (/dev/stdout on a pipe) is kept as it is. SafeFileWriter
// refuses to follow a link that another user left in a shared folder such as /tmp (access
// denied), as the kernel does when opening one.
std::string ResolveWriteTarget(const std::string& path);

// Opens folder (its last component not followed when a symbolic link) as the handle that
// scratch files are written relative to, and checks that it is a folder of this user that
// nobody else may write into. Throws FileError naming shownPath otherwise. The caller closes the
// handle.
int OpenPrivateFolder(const std::string& folder, const std::string& shownPath);

// Renames the file from to the name to, both in the folder open as folderFd; throws FileError
// naming shownPath on failure.
void RenameInFolder(int folderFd, const std::string& from, const std::string& to,
                    const std::string& shownPath);

// Which file a path names, for the checks that no output of a run replaces one of its inputs
// or another output. An existing file is identified by its device and inode (so another
// spelling, a symbolic or a hard link all count as the same file); a file that does not exist
// yet by its folder (device and inode) and its name; one whose folder is missing too by the
// normalised absolute path. A few system calls: compute it once per path.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;     // for a file yet to be created: its name in the folder identified
  std::string lexical;  // when even the folder is missing: the normalised absolute path

  friend bool operator==(const FileIdentity& a, const FileIdentity& b);
};
struct FileIdentityHash {
  size_t operator()(const FileIdentity& identity) const noexcept;
};
FileIdentity IdentityOfFile(const std::string& path);

// Whether a write to output would replace the existing file input, or two outputs would land
// on one file: the two paths have the same identity.
bool SameFile(const std::string& a, const std::string& b);

// The first clash in a run that reads the files `inputs` and writes the files `outputs`: the
// first output (in order) that would replace an input, with the first such input; else the
// first output that another output after it would land on, with the first of those. Each
// path's identity is computed once and the clashes are found through a hash table, so a run of
// thousands of files is checked in a moment.
struct FileClash {
  enum class Kind { None, OutputOnInput, TwoOutputs };
  Kind kind = Kind::None;
  size_t output = 0;  // the output that clashes (of two outputs, the earlier)
  size_t other = 0;   // the input it would replace, or the later output
};
FileClash FindFileClash(const std::vector<std::string>& inputs,
                        const std::vector<std::string>& outputs);

// The folder a write to path needs and does not find (missing, or a file), as the path spells
// it ("out" for "out/x.wav", "newdir/" for "newdir/" itself); "" when it is there. The
// command-line tools name it rather than the file they were to write.
std::string MissingFolderOf(const std::string& path);

// Tests only: replaces the system's write call for every SafeFileWriter in the process, to
// make a disk that fills up or fails. nullptr restores the real call.
using SafeWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetSafeWriteFunctionForTesting(SafeWriteFunction function);

}  // namespace plim
