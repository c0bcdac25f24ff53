/*
 * Makes one save's worth of reads and edits on a document, and can run the same steps from a plain
 * string to get the resulting bytes.
 */
#include "bench/ClientSaveSteps.h"

namespace bench {

std::size_t ReadAndEdit(platform::ini::IniDocument& document,
                        const std::vector<AlternatingWrite>& writes, bool odd) {
  // All reads come before the first write, so the sum reflects the document as loaded: a stored
  // "disabled" adds 8, a threshold of 24 adds 24.
  std::size_t read = document.GetString("parameters", "id", "").size();
  read += document.GetString("misc", "project-priority", "DES,CSC,OGR,RC5").size();
  read += document.GetString("networking", "dialup-watcher", "disabled").size();
  read += static_cast<std::size_t>(document.GetInt("rc5", "fetch-workunit-threshold", 0));
  read += static_cast<std::size_t>(document.GetInt("ogr", "fetch-workunit-threshold", 0));
  read += static_cast<std::size_t>(document.GetInt("buffers", "frequent-threshold-checks", 0));
  for (const auto& write : writes) {
    document.WriteString(write.section, write.key, odd ? write.odd : write.even);
  }
  return read;
}

std::string WhatTheSaveWrites(const std::string& before,
                              const std::vector<AlternatingWrite>& writes, bool odd) {
  // Works on its own document, so `before` stays as it was and the result can start a next round.
  platform::ini::IniDocument document(before);
  ReadAndEdit(document, writes, odd);
  return document.Serialize();
}

}  // namespace bench
