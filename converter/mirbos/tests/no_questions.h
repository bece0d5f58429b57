// A question interface for the core's tests: any question the commands ask fails the test.
#pragma once

#include <gtest/gtest.h>

#include "user_dialogs.h"

namespace kv::mirbos {

// Each override reports a Google Test failure through fail and then answers as if the user had
// declined: an empty optional, or No for askQuestion. The failure is non-fatal, so the command
// under test runs on with that answer.
class NoQuestions final : public frontend::UserDialogs {
 public:
  std::optional<std::string> openFileName(const frontend::FileQuestion& q) override { return fail(q.title); }
  std::optional<std::string> saveFileName(const frontend::FileQuestion& q) override { return fail(q.title); }
  void showMessage(const std::string& text) override { fail(text); }
  frontend::Answer askQuestion(const std::string& text, bool) override {
    fail(text);
    return frontend::Answer::No;
  }
  std::optional<std::string> promptValue(const std::string& caption, const std::string&, const std::string&) override {
    return fail(caption);
  }
  std::optional<std::int32_t> chooseColour(std::int32_t) override {
    fail("colour");
    return std::nullopt;
  }
  std::optional<frontend::FontSetting> chooseFont(const frontend::FontSetting&) override {
    fail("font");
    return std::nullopt;
  }

 private:
  // Returns the type of the file and value questions, so they report and answer in one statement;
  // the colour and font questions need a nullopt of their own type.
  static std::optional<std::string> fail(const std::string& what) {
    ADD_FAILURE() << "unexpected question or message: " << what;
    return std::nullopt;
  }
};

}  // namespace kv::mirbos
