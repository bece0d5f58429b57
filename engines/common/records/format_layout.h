// The parsed form of a layout: a tree of descriptors that the writer walks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format.h"

namespace kv {

struct FormatNode {
  enum class Kind : std::uint8_t { Text, Skip, Slash, Integer, Fixed, Exponent, Character, Group };
  Kind kind = Kind::Text;
  char letter = 'E';  // Exponent: the letter written before the exponent ('E' or 'D')
  int repeat = 1;     // data descriptors, slashes and groups
  int width = 0;      // field width; columns for Skip; 0 for A without a width
  int decimals = 0;   // F: digits after the point; E and D: significant digits
  std::string text;   // Text: the characters written
  std::vector<FormatNode> children;  // Group
  bool hasData = false;              // Group: holds a data descriptor at some depth

  bool isData() const {
    return kind == Kind::Integer || kind == Kind::Fixed || kind == Kind::Exponent ||
           kind == Kind::Character;
  }
  // The descriptor as a layout spells it ("F10.3", "A"), for messages.
  std::string spelling() const;
};

struct Layout::Impl {
  std::string text;
  FormatNode root;          // the outer parentheses, repeat 1
  std::size_t revertAt = 0;  // index into root.children where writing resumes on reversion
  bool revertHasData = false;
  std::int64_t dataPerPass = 0;  // data descriptors met in one pass through the whole list
};

}  // namespace kv
