#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace pextor::simulator {

// The optional log of every call: "<microseconds> <EntryPoint>[ <argument>]" a line. The
// file is named once, at the first call, and kept open: opening it at every line would cost
// more than a short move is allowed to drift. Not thread-safe; the caller serialises.
class CallLog {
 public:
  CallLog() = default;
  ~CallLog();
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  // arguments: the call's arguments, or a status query's result; none for the others.
  void Write(std::int64_t microseconds, std::string_view entryPoint,
             std::initializer_list<std::int32_t> arguments);

 private:
  bool opened_ = false;
  std::FILE* file_ = nullptr;
};

}  // namespace pextor::simulator
