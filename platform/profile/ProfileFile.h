// The profile edge: one loaded copy of one INI file, with names and values in
// UTF-8. Text crosses to the file in the ANSI code page (AnsiCodePage.h); the file
// is read and edited by the INI engine (IniDocument.h) and replaced once, atomically,
// by Save (FileStore.h). Several writes followed by one Save store all of them or
// none. Update is the whole save of a program that other programs may write the
// file beside: read, changes and replacement in one turn, and only over what it
// read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/ini/IniDocument.h"
#include "platform/status/Failure.h"

namespace platform {

// Whether a file in this encoding can hold this text exactly: one line, and
// every character in the ANSI code page for an ANSI file; any Unicode text for
// a UTF-8 or UTF-16 file.
bool CanHoldText(std::string_view text, ini::Encoding encoding);

class ProfileFile {
 public:
  // Loads the file within this copy's turn at it (FileTurn), after undoing a
  // save that a crash cut short (RecoverInterruptedSave). A missing file loads
  // as empty (found() false) and is created by Save. loadStatus(): ok; InUse
  // when a holder shares no reading (no wait), when a rollback copy of ours
  // is held (naming it) or another copy keeps its turn past the wait; Unreadable (a
  // folder, no permission); the causes of recovery. Leaves the disk as it was
  // but for what recovery puts back.
  static ProfileFile Load(const std::string& path);
  // The same within a turn the caller holds, with its patience: a refusal
  // that passes is tried again, and a file the caller found but that is
  // missing for a moment waited for (then FileVanished, or FolderMissing
  // without its folder).
  static ProfileFile LoadWithin(const FileTurn& turn, const std::string& path,
                                Patience& patience);

  // The changes of one save, made on the loaded copy.
  using Edit = std::function<Status(ProfileFile& file)>;

  // One whole save within this copy's turn at the file, from the read to the
  // replacement: loads the file, makes the changes and saves, replacing only
  // the version read. When another program changed the file meanwhile, it is
  // read again and the changes made again on what it holds now, up to
  // kRereads times. Refusals that pass (a holder of the file, even one that
  // shares nothing) and a file that is briefly missing are waited for, about
  // a second in all for the whole save (Patience). fileWasThere: the file
  // existed when the program started (or it was written since), so a missing
  // file is gone, never made anew; without it, a file found is one whose
  // values the caller never read, and is not changed. keptCopies receives
  // the full paths of old files the save's own recovery keeps visibly, for
  // the user to be told of, whatever the result.
  // Returns: ok, the file replaced or, when no change was made, left alone;
  // FileVanished when the file that was there stayed missing (nothing made;
  // FolderMissing when its folder went too); AppearedSinceStart when a file
  // is there that was not (left as it is);
  // ChangedMeanwhile when it changed at every attempt (the file as the other
  // program left it); the edit's own refusal (nothing written); the load's
  // causes (above) after the waits; the store's causes
  // (ReplaceReadFile), the old file whole.
  static Status Update(const std::string& path, bool fileWasThere, const Edit& edit,
                       std::vector<std::string>& keptCopies);
  static constexpr int kRereads = 3;

  // Not ok when the file exists but could not be read, or a save cut short
  // could not be undone: nothing may then be written over it.
  const Status& loadStatus() const { return loadStatus_; }

  // Whether there was a file to load.
  bool found() const { return found_; }

  // Copies of the old file that a save cut short left and that recovery did
  // not put back because the file had changed since, and another program's
  // writes that a save of this object could not put back under the name:
  // kept under these paths, for the user to be told of.
  const std::vector<std::string>& keptCopies() const { return keptCopies_; }

  // The file's encoding as loaded; ANSI for a file that does not exist yet,
  // which Save creates as ANSI.
  ini::Encoding encoding() const { return document_.encoding(); }

  // Names and values in UTF-8: through the ANSI code page for an ANSI file,
  // exactly as the file holds them for a UTF-8 or UTF-16 one. A value comes
  // back whole, however long.
  std::string ReadText(std::string_view section, std::string_view key,
                       std::string_view defaultValue) const;
  std::int32_t ReadInt(std::string_view section, std::string_view key,
                       std::int32_t defaultValue) const;

  // Changes the loaded copy only; a refused write changes nothing. Refused: a
  // CR, LF or NUL; text the file would not read back as written.
  Status Write(std::string_view section, std::string_view key, std::string_view value);

  // Replaces the file with the loaded copy when a write changed it, within
  // this copy's turn at the file, and only over the version that was loaded.
  // Returns: ok (nothing written when nothing changed); the load's cause when
  // it failed (nothing written); ChangedMeanwhile when another program
  // replaced, rewrote, removed or made the file since the load (it stays as
  // that program left it: Update makes the changes again on a fresh read);
  // InUse when another copy keeps its turn; the causes of recovery, which
  // first undoes what a crash left since the load (copies it keeps join
  // keptCopies); the store's causes (ReplaceReadFile), the old file whole.
  Status Save();

 private:
  // Recovery and the read, within a turn the caller holds; with patience,
  // refused reads are tried again and, when mustExist, a missing file waited
  // for (then FileVanished, or FolderMissing without its folder).
  static ProfileFile LoadFile(const std::string& path, Patience* patience, bool mustExist);
  Status SaveWithin(const FileTurn& turn, Patience& patience);

  std::string path_;
  Status loadStatus_;
  bool found_ = false;
  FileVersion version_;  // of the bytes loaded, or of those this object saved last
  std::uint64_t checksum_ = 0;  // of those bytes
  std::vector<std::string> keptCopies_;
  ini::IniDocument document_;
  bool changed_ = false;
};

}  // namespace platform
