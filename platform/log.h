#pragma once
// Info and error lines with the game's exact texts. The program prints them; tests capture them.
#include <string>
#include <string_view>

namespace police {

enum class LogLevel { Info, Error };

class Log {
 public:
  virtual ~Log() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
};

}  // namespace police
