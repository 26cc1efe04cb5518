// Fills the placeholders of a message text read from a language file.
//
// Language files are outside data: a translated text may hold a placeholder
// too many, too few or of the wrong kind. FormatText never reads an argument
// that was not passed and never interprets a text as a C format string:
//   %s        the argument as text (a number is written in decimal)
//   %d        the argument as a whole number (a text argument is written as is)
//   %.Nd      a whole number with at least N digits (N up to 20)
//   %.Nf      a number with N decimals (N up to 20)
//   %%        a percent sign
// A placeholder without an argument, or one of another form, is kept as it
// stands in the text; arguments without a placeholder are ignored.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

class FormatArg {
 public:
  FormatArg(const std::wstring& text) : value_(text) {}
  FormatArg(const wchar_t* text) : value_(std::wstring(text ? text : L"")) {}
  FormatArg(int number) : value_(static_cast<int64_t>(number)) {}
  FormatArg(unsigned number) : value_(static_cast<int64_t>(number)) {}
  FormatArg(long number) : value_(static_cast<int64_t>(number)) {}
  FormatArg(int64_t number) : value_(number) {}
  FormatArg(uint64_t number) : value_(static_cast<int64_t>(number)) {}
  FormatArg(double number) : value_(number) {}
  FormatArg(wchar_t letter) : value_(std::wstring(1, letter)) {}

  const std::variant<std::wstring, int64_t, double>& value() const { return value_; }

 private:
  std::variant<std::wstring, int64_t, double> value_;
};

std::wstring FormatText(const std::wstring& format, std::initializer_list<FormatArg> args);
