// Writing items under a parsed layout, and list-directed records.
#include "format.h"

#include <string>

#include "engine_error.h"
#include "format_layout.h"
#include "format_number.h"
#include "text_fields.h"

namespace kv {
namespace {

using format_number::NumberText;

// The case numbers follow the order of the alternatives in FormatItem: two integer types, two real
// types, then text. Reordering that variant would make the messages name the wrong kind.
const char* kindName(const FormatItem& item) {
  switch (item.index()) {
    case 0:
    case 1:
      return "an integer";
    case 2:
    case 3:
      return "a real";
    default:
      return "a text";
  }
}

// Serves one writeFormatted call. It walks the layout's node tree while next_ moves through the
// items, gathers output in record_, and hands each finished record to the sink. It keeps
// references to the sink, the layout and the items, so all of them must outlive run().
class Writer {
 public:
  Writer(RecordSink& sink, const Layout::Impl& layout, std::span<const FormatItem> items)
      : sink_(sink), layout_(layout), items_(items) {
    record_.reserve(160);
  }

  void run() {
    // A repeated pass without a data descriptor would return true and leave next_ where it was, so
    // the loop below would never end. Checking first also means that nothing has been written when
    // this throws.
    if (!items_.empty() && !layout_.revertHasData &&
        static_cast<std::int64_t>(items_.size()) > layout_.dataPerPass) {
      throw EngineError("layout \"" + layout_.text + "\": " + std::to_string(items_.size()) +
                        " items, but the layout has room for " +
                        std::to_string(layout_.dataPerPass) + " and nothing to repeat");
    }
    bool more = runNodes(layout_.root.children, 0);
    // With three integer descriptors, revertAt 0 and five items, the first pass takes three and
    // the second takes two, then returns false at its third descriptor. With exactly three items
    // the loop is not entered, so no empty record follows.
    while (more && next_ < items_.size()) {
      endRecord();  // reversion starts a new record
      more = runNodes(layout_.root.children, layout_.revertAt);
    }
    // Writes the record still being built, even if it is empty, so a call without items still
    // yields a record.
    endRecord();
  }

 private:
  // Runs nodes[from..]; false when a data descriptor found no item left (output ends there).
  bool runNodes(const std::vector<FormatNode>& nodes, std::size_t from) {
    for (std::size_t k = from; k < nodes.size(); ++k) {
      const FormatNode& node = nodes[k];
      switch (node.kind) {
        case FormatNode::Kind::Text:
          flushSkip();
          record_ += node.text;
          afterNumber_ = false;
          break;
        case FormatNode::Kind::Skip:
          pendingSkip_ += node.width;
          break;
        case FormatNode::Kind::Slash:
          // The first repeat ends the current record and each further one writes an empty record.
          for (int r = 0; r < node.repeat; ++r) endRecord();
          break;
        case FormatNode::Kind::Group:
          for (int r = 0; r < node.repeat; ++r) {
            // Running out of items inside a group ends the enclosing groups and the whole pass
            // too, so no later text is written.
            if (!runNodes(node.children, 0)) return false;
          }
          break;
        default:
          for (int r = 0; r < node.repeat; ++r) {
            if (next_ == items_.size()) return false;
            // next_ moves on before the item is written, which makes it the 1-based item number
            // that mismatch() reports.
            writeItem(node, items_[next_++]);
          }
          break;
      }
    }
    return true;
  }

  void writeItem(const FormatNode& node, const FormatItem& item) {
    switch (node.kind) {
      case FormatNode::Kind::Integer: {
        std::int64_t v;
        if (const auto* i32 = std::get_if<std::int32_t>(&item)) {
          v = *i32;
        } else if (const auto* i64 = std::get_if<std::int64_t>(&item)) {
          v = *i64;
        } else {
          mismatch(node, item);
        }
        char buf[24];
        const int n = format_number::integerText(v, buf);
        // The -1 says that an integer has no zero that may be dropped to make it fit.
        placeNumber(node.width, std::string_view(buf, static_cast<std::size_t>(n)), -1);
        return;
      }
      case FormatNode::Kind::Fixed:
      case FormatNode::Kind::Exponent: {
        double v;
        if (const auto* f = std::get_if<float>(&item)) {
          v = static_cast<double>(*f);  // exact widening
        } else if (const auto* d = std::get_if<double>(&item)) {
          v = *d;
        } else {
          mismatch(node, item);
        }
        if (node.kind == FormatNode::Kind::Fixed) {
          format_number::fixedText(v, node.decimals, number_);
        } else {
          format_number::exponentText(v, node.decimals, node.letter, number_);
        }
        placeNumber(node.width, number_.view(), number_.optionalZero);
        return;
      }
      default: {
        const auto* text = std::get_if<std::string_view>(&item);
        if (text == nullptr) mismatch(node, item);
        flushSkip();
        const std::size_t w = static_cast<std::size_t>(node.width);
        // Width 0 takes the text whole. Otherwise a long text keeps its first w bytes and a short
        // one is right-aligned: "abc" in width 5 gets two blanks in front.
        if (w == 0) {
          record_ += *text;
        } else if (text->size() >= w) {
          record_ += text->substr(0, w);
        } else {
          record_.append(w - text->size(), ' ');
          record_ += *text;
        }
        afterNumber_ = false;
        return;
      }
    }
  }

  // Right-aligns a number's text in a field of width w. A text that does not fit, or that would
  // fill the field right after another number's last digit, is written whole after one blank.
  void placeNumber(int width, std::string_view text, int optionalZero) {
    // Must be worked out before flushSkip(), which sets pendingSkip_ to zero and would hide the
    // blanks that separate the two numbers.
    const bool touching = afterNumber_ && pendingSkip_ == 0;
    const std::size_t w = static_cast<std::size_t>(width);
    // In width 4, "1234" fits after text or skipped columns, but not directly after another
    // number, where the digits would run together.
    auto fits = [&](std::size_t n) { return n < w || (n == w && !touching); };
    flushSkip();
    if (fits(text.size())) {
      record_.append(w - text.size(), ' ');
      record_ += text;
    } else if (optionalZero >= 0 && fits(text.size() - 1)) {
      const std::size_t z = static_cast<std::size_t>(optionalZero);
      record_.append(w - (text.size() - 1), ' ');
      record_ += text.substr(0, z);
      record_ += text.substr(z + 1);
    } else {
      // The number is never cut or replaced; the field grows instead and shifts the rest of the
      // record to the right.
      record_ += ' ';
      record_ += text;
    }
    afterNumber_ = true;
  }

  [[noreturn]] void mismatch(const FormatNode& node, const FormatItem& item) const {
    throw EngineError("layout \"" + layout_.text + "\": item " + std::to_string(next_) + " is " +
                      kindName(item) + ", which " + node.spelling() + " cannot write");
  }

  // Skipped columns become blanks only when something follows them in the same record.
  void flushSkip() {
    if (pendingSkip_ > 0) {
      record_.append(static_cast<std::size_t>(pendingSkip_), ' ');
      pendingSkip_ = 0;
    }
  }

  // Clearing pendingSkip_ drops skips at the end of a record, so they leave no trailing blanks.
  // Clearing afterNumber_ lets a number at the start of the next record fill its whole field.
  void endRecord() {
    sink_.writeRecord(record_);
    record_.clear();
    pendingSkip_ = 0;
    afterNumber_ = false;
  }

  RecordSink& sink_;
  const Layout::Impl& layout_;
  std::span<const FormatItem> items_;
  std::size_t next_ = 0;
  std::string record_;
  int pendingSkip_ = 0;
  bool afterNumber_ = false;
  NumberText number_;
};

}  // namespace

void writeFormatted(RecordSink& sink, const Layout& layout, std::span<const FormatItem> items) {
  Writer(sink, layout.impl(), items).run();
}

void writeFormatted(RecordSink& sink, const Layout& layout, std::initializer_list<FormatItem> items) {
  // The span points into the list's own array, which lives until this call returns.
  writeFormatted(sink, layout, std::span<const FormatItem>(items.begin(), items.size()));
}

void writeFormatted(RecordSink& sink, std::string_view layout, std::span<const FormatItem> items) {
  writeFormatted(sink, *Layout::cached(layout), items);
}

void writeFormatted(RecordSink& sink, std::string_view layout, std::initializer_list<FormatItem> items) {
  writeFormatted(sink, *Layout::cached(layout), std::span<const FormatItem>(items.begin(), items.size()));
}

std::vector<std::string> formatRecords(const Layout& layout, std::span<const FormatItem> items) {
  StringSink sink;
  writeFormatted(sink, layout, items);
  return std::move(sink.records);
}

std::vector<std::string> formatRecords(std::string_view layout, std::span<const FormatItem> items) {
  return formatRecords(*Layout::cached(layout), items);
}

std::vector<std::string> formatRecords(std::string_view layout, std::initializer_list<FormatItem> items) {
  return formatRecords(*Layout::cached(layout), std::span<const FormatItem>(items.begin(), items.size()));
}

// Starts a non-empty record with a blank and separates items by one blank, except between two
// neighbouring texts. The items "N =", 5, "a", "b" give " N = 5 ab". An empty list gives an empty
// record without the leading blank.
std::string listDirectedRecord(std::span<const FormatItem> items) {
  std::string record;
  if (items.empty()) return record;
  record.push_back(' ');
  bool previousText = false;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const FormatItem& item = items[k];
    const auto* text = std::get_if<std::string_view>(&item);
    if (k > 0 && !(text != nullptr && previousText)) record.push_back(' ');
    previousText = text != nullptr;
    if (text != nullptr) {
      record += *text;
      continue;
    }
    char buf[32];
    int n;
    if (const auto* i32 = std::get_if<std::int32_t>(&item)) {
      n = format_number::integerText(*i32, buf);
    } else if (const auto* i64 = std::get_if<std::int64_t>(&item)) {
      n = format_number::integerText(*i64, buf);
    } else if (const auto* f = std::get_if<float>(&item)) {
      // The float is passed as it is, because widening would expose digits it never had: 0.1f as a
      // double is about 0.10000000149.
      n = format_number::shortestText(*f, buf);
    } else {
      n = format_number::shortestText(std::get<double>(item), buf);
    }
    record.append(buf, static_cast<std::size_t>(n));
  }
  return record;
}

std::string listDirectedRecord(std::initializer_list<FormatItem> items) {
  return listDirectedRecord(std::span<const FormatItem>(items.begin(), items.size()));
}

void writeListDirected(RecordSink& sink, std::span<const FormatItem> items) {
  sink.writeRecord(listDirectedRecord(items));
}

void writeListDirected(RecordSink& sink, std::initializer_list<FormatItem> items) {
  writeListDirected(sink, std::span<const FormatItem>(items.begin(), items.size()));
}

void writeFileLine(RecordSink& sink, std::string_view caption, std::string_view path) {
  // Needs a named variable, since the item holds just a view of this string. Caption and path are
  // neighbouring texts, so no blank is added between them.
  const std::string padded = reportPath(path);
  writeListDirected(sink, {caption, std::string_view(padded)});
}

}  // namespace kv
