// Parser of layout texts such as "22(8F10.3)" and "801(//,5X'ABNORMAL TERMINATION'//)".
#include "format_layout.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "engine_error.h"
#include "format_number.h"

namespace kv {
namespace {

// Recursive-descent parsing turns a layout text into a tree of FormatNode descriptors, plus the
// facts needed to resume at the last top-level group. Groups recurse from item to list and back,
// and each group's data flag is set once its children are known, so outer levels read it instead
// of descending again. Malformed text raises EngineError with the column reached. Parsed layouts
// can be kept in a per-thread table keyed by the exact text, so later calls share one immutable
// tree.
constexpr int kMaxCount = 100000;  // repeat counts, widths, skips, H text lengths
// Bounds the field widths of I, F, E, D and A; the number before a descriptor is held to kMaxCount
// instead.
constexpr int kMaxWidth = 1000;

// toupper is undefined for negative values, which a plain char above 127 can be, hence the
// unsigned char step.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Works on a view, so the text must outlive the parser; the result owns its own copy.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  Layout::Impl parse() {
    Layout::Impl impl;
    impl.text = std::string(s_);
    while (isDigit(peek())) ++i_;  // the label names the layout and is never written
    expect('(');
    impl.root.kind = FormatNode::Kind::Group;
    impl.root.children = parseList();
    expect(')');
    if (peek() != '\0') fail("text after the closing parenthesis");
    impl.root.hasData = anyData(impl.root.children, 0);
    // Reversion resumes at the last group of the top level, or at the start without one.
    const auto& top = impl.root.children;
    // Testing before decrementing keeps the unsigned index from wrapping when the list is empty.
    // In "(I3,2(F5.1),A)" the scan stops at index 1; without a group revertAt stays 0.
    for (std::size_t k = top.size(); k-- > 0;) {
      if (top[k].kind == FormatNode::Kind::Group) {
        impl.revertAt = k;
        break;
      }
    }
    impl.revertHasData = anyData(top, impl.revertAt);
    impl.dataPerPass = dataCount(impl.root);
    return impl;
  }

 private:
  // The column is the current position counted from one, so callers leave i_ on the offending
  // character before failing.
  [[noreturn]] void fail(const std::string& what) const {
    throw EngineError("layout \"" + std::string(s_) + "\", column " + std::to_string(i_ + 1) +
                      ": " + what);
  }

  // The next character that is not a blank, upper-cased; '\0' at the end.
  char peek() {
    while (i_ < s_.size() && isBlank(s_[i_])) ++i_;
    return i_ < s_.size() ? upper(s_[i_]) : '\0';
  }

  void expect(char c) {
    if (peek() != c) fail(std::string("'") + c + "' expected");
    ++i_;
  }

  // Digits, blanks between them ignored; -1 when there are none.
  int number(int limit) {
    if (!isDigit(peek())) return -1;
    long long v = 0;
    while (isDigit(peek())) {
      // peek has already moved i_ past blanks to the digit, so s_[i_] is that digit. Checking the
      // limit after each digit keeps v small however long the number is.
      v = v * 10 + (s_[i_] - '0');
      if (v > limit) fail("number larger than " + std::to_string(limit));
      ++i_;
    }
    return static_cast<int>(v);
  }

  int requiredNumber(int low, int high, const char* what) {
    const int v = number(high);
    // A missing number arrives as -1 and must be caught first, or it would be reported as too
    // small.
    if (v < 0) fail(std::string(what) + " expected");
    if (v < low) fail(std::string(what) + " must be at least " + std::to_string(low));
    return v;
  }

  std::vector<FormatNode> parseList() {
    std::vector<FormatNode> nodes;
    // An empty list is accepted, and the ')' is left for the caller to consume. After a comma an
    // item is required, so "(I3,)" is rejected.
    if (peek() == ')') return nodes;
    for (;;) {
      nodes.push_back(parseItem());
      const char c = peek();
      if (c == ')') return nodes;
      if (c == ',') {
        ++i_;
        continue;
      }
      // A comma may be left out next to a text, a slash or a parenthesis: nothing else can be
      // mistaken for part of the neighbouring descriptor there.
      const FormatNode& last = nodes.back();
      const bool lastDelimited = last.kind == FormatNode::Kind::Text ||
                                 last.kind == FormatNode::Kind::Slash ||
                                 last.kind == FormatNode::Kind::Group;
      if (c == '\0') fail("')' expected");
      if (!lastDelimited && c != '\'' && c != '/') fail("',' expected");
    }
  }

  FormatNode parseItem() {
    FormatNode node;
    const int count = number(kMaxCount);
    if (count == 0) fail("a count of zero");
    const char c = peek();
    if (c == '\0') fail("descriptor expected");
    if (c == '\'') {
      if (count >= 0) fail("a text cannot be repeated");
      ++i_;
      node.kind = FormatNode::Kind::Text;
      for (;;) {
        if (i_ >= s_.size()) fail("unterminated text");
        // Characters are read straight from s_ rather than through peek, which keeps blanks and
        // case. 'DON''T' yields DON'T.
        if (s_[i_] == '\'') {
          if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
            node.text.push_back('\'');
            i_ += 2;
            continue;
          }
          ++i_;
          break;
        }
        node.text.push_back(s_[i_++]);
      }
      return node;
    }
    // Consuming the letter first puts i_ on the first character of an H text or of a group's list.
    ++i_;
    switch (c) {
      case 'H':
        if (count < 0) fail("H needs a count of characters");
        // i_ never exceeds the size here, so the unsigned subtraction cannot wrap.
        if (s_.size() - i_ < static_cast<std::size_t>(count)) fail("H text shorter than its count");
        node.kind = FormatNode::Kind::Text;
        node.text = std::string(s_.substr(i_, static_cast<std::size_t>(count)));
        i_ += static_cast<std::size_t>(count);
        return node;
      case 'X':
        node.kind = FormatNode::Kind::Skip;
        // The leading number is the column count, not a repeat: 3X becomes width 3 with repeat 1.
        node.width = count < 0 ? 1 : count;
        return node;
      case '/':
        node.kind = FormatNode::Kind::Slash;
        break;
      case '(':
        node.kind = FormatNode::Kind::Group;
        node.children = parseList();
        expect(')');
        node.hasData = anyData(node.children, 0);
        break;
      case 'I':
        node.kind = FormatNode::Kind::Integer;
        node.width = requiredNumber(1, kMaxWidth, "field width");
        break;
      case 'F':
      case 'E':
      case 'D':
        node.kind = c == 'F' ? FormatNode::Kind::Fixed : FormatNode::Kind::Exponent;
        node.letter = c;
        node.width = requiredNumber(1, kMaxWidth, "field width");
        expect('.');
        node.decimals = requiredNumber(c == 'F' ? 0 : 1, format_number::kMaxDecimals, "digit count");
        break;
      case 'A':
        node.kind = FormatNode::Kind::Character;
        node.width = number(kMaxWidth);
        // A0 must be rejected before the next line maps a missing width, -1, to 0.
        if (node.width == 0) fail("field width must be at least 1");
        node.width = std::max(0, node.width);  // A without a width: the whole text
        break;
      default:
        // Steps back so that the reported column and character are those of the unknown
        // descriptor.
        --i_;
        fail(std::string("unknown descriptor '") + s_[i_] + "'");
    }
    node.repeat = count < 0 ? 1 : count;
    return node;
  }

  // Relies on hasData of nested groups being set already, which holds because a group is finished
  // before it joins its parent's list.
  static bool anyData(const std::vector<FormatNode>& nodes, std::size_t from) {
    for (std::size_t k = from; k < nodes.size(); ++k) {
      if (nodes[k].isData() || (nodes[k].kind == FormatNode::Kind::Group && nodes[k].hasData)) return true;
    }
    return false;
  }

  // Counts one pass through the group, leaving out its own repeat. For "(I3,2(F8.2,A))" the inner
  // group gives 2, so the total is 1 + 2 * 2 = 5.
  static std::int64_t dataCount(const FormatNode& group) {
    std::int64_t n = 0;
    for (const FormatNode& c : group.children) {
      if (c.isData()) n += c.repeat;
      if (c.kind == FormatNode::Kind::Group) n += c.repeat * dataCount(c);
      // With the cap at 2^40 and repeats at most 100000, the product one level up stays below
      // 2^57.
      n = std::min<std::int64_t>(n, std::int64_t{1} << 40);  // nested counts cannot overflow
    }
    return n;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

std::string FormatNode::spelling() const {
  switch (kind) {
    case Kind::Integer:
      return "I" + std::to_string(width);
    case Kind::Fixed:
    case Kind::Exponent:
      return letter + std::to_string(width) + "." + std::to_string(decimals);
    case Kind::Character:
      return width > 0 ? "A" + std::to_string(width) : "A";
    default:
      return {};
  }
}

Layout::Layout(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which format.h only
// declares.
Layout::~Layout() = default;
Layout::Layout(Layout&&) noexcept = default;
Layout& Layout::operator=(Layout&&) noexcept = default;

const std::string& Layout::text() const { return impl_->text; }

Layout Layout::parse(std::string_view text) {
  return Layout(std::make_unique<Impl>(Parser(text).parse()));
}

std::shared_ptr<const Layout> Layout::cached(std::string_view text) {
  struct Hash {
    using is_transparent = void;
    // Together with the transparent equal_to, this lets find take a string_view without building a
    // string.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Per thread, so no lock; the layouts a program uses are a small fixed set of texts, but the
  // table is emptied if a caller builds texts without bound.
  thread_local std::unordered_map<std::string, std::shared_ptr<const Layout>, Hash, std::equal_to<>> cache;
  if (auto it = cache.find(text); it != cache.end()) return it->second;
  // Parsing comes before the table is touched, so a malformed text throws and leaves no entry.
  auto layout = std::make_shared<const Layout>(parse(text));
  // Clearing drops only the table's references; layouts that callers still hold stay alive through
  // their shared_ptr.
  if (cache.size() >= 1024) cache.clear();
  cache.emplace(std::string(text), layout);
  return layout;
}

}  // namespace kv
