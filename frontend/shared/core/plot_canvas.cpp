// The hidden canvas plot window as plain data: score-file readers, ranges, renderings' effects.
#include "plot_canvas.h"

#include <filesystem>
#include <utility>

#include "free_format_text.h"
#include "input_files.h"
#include "program_files.h"
#include "value_prompts.h"

namespace kv::frontend {

namespace {

using Status = FreeFormatText::Status;

bool readInts(FreeFormatText& in, std::initializer_list<std::int32_t*> values) {
  for (std::int32_t* v : values) {
    if (in.readInt(*v) != Status::Ok) return false;
  }
  return true;
}

// Every value takes at least one character and one separator, so a count beyond what the rest of
// the text can hold is refused before it sizes anything.
bool textHolds(const FreeFormatText& in, std::int64_t values) {
  return values >= 0 && static_cast<std::uint64_t>(values) <= (in.remaining() + 1) / 2;
}

bool namesFile(const std::string& path) { return !path.empty() && path != kNoFile; }

// The head of an object score file: n and p, with groups also g and the g sizes.
struct ScoreHead {
  std::int32_t n = 0, p = 0, groups = 0;
  std::vector<std::int32_t> sizes;
};

// The counts every plot needs: at least one row and two axes. A canonical-variates file gets
// these messages from its own checks; a plain file gets the same ones rather than an index past
// the matrix.
const char* countFault(std::int32_t n, std::int32_t p) {
  if (n <= 0 || p <= 0) return kBadInputParameters;
  if (p == 1) return kOneDimension;
  return nullptr;
}

// Reads the count record (and, with groups, the sizes that follow it). nullptr when it can be
// plotted; otherwise the message to show. A plain count record's line is skipped; the scores of
// a canonical-variates file follow the sizes directly.
const char* readHead(FreeFormatText& in, bool groups, ScoreHead& head) {
  if (groups) {
    if (!readInts(in, {&head.n, &head.p, &head.groups}) || head.groups <= 0 || head.n < head.groups) {
      return kGroupSizesMissing;
    }
    if (const char* fault = countFault(head.n, head.p)) return fault;
    if (!textHolds(in, head.groups)) return kInputFileError;
    head.sizes.resize(static_cast<std::size_t>(head.groups));
    std::int64_t sum = 0;
    for (std::int32_t& size : head.sizes) {
      if (in.readInt(size) != Status::Ok) return kInputFileError;
      if (size < 0) return kGroupSizesMissing;
      sum += size;
    }
    // The groups take consecutive rows: sizes that do not cover the n objects exactly would send
    // a group past the last row.
    if (sum != head.n) return kGroupSizesMissing;
    return nullptr;
  }
  if (!readInts(in, {&head.n, &head.p})) return kInputFileError;
  in.skipLine();
  return countFault(head.n, head.p);
}

// Reads rows first..first+count-1 of p values each, widening range on the plotted axes.
bool readRows(FreeFormatText& in, PlotModel& model, std::int32_t first, std::int32_t count, PlotRange& range) {
  for (std::int32_t i = first; i < first + count; ++i) {
    for (std::int32_t k = 1; k <= model.p; ++k) {
      if (in.readReal(model.at(i, k)) != Status::Ok) return false;
    }
    range.include(model.x(i), model.y(i));
  }
  return true;
}

// The confidence radii after a canonical-variates file's rows. Only spherized scores carry them:
// a file that ends after its rows leaves every radius 0 (no confidence circles); a value that is
// there but not a number is an error.
bool readGroupRadii(FreeFormatText& in, PlotModel& model, std::int32_t groups) {
  model.groupRadii.assign(static_cast<std::size_t>(groups) + 1, 0.0);
  for (std::int32_t g = 1; g <= groups; ++g) {
    const FreeFormatText::Status status = in.readReal(model.groupRadii[static_cast<std::size_t>(g)]);
    if (status == FreeFormatText::Status::End && g == 1) return true;
    if (status != FreeFormatText::Status::Ok) return false;
  }
  return true;
}

}  // namespace

std::string cannotOpenMessage(const std::string& path) { return "Cannot open file \"" + path + "\"."; }

bool PlotCanvas::ReportInputFileError(const char* message) {
  model_.valid = false;
  dialogs_.showMessage(message);
  return false;
}

std::optional<std::string> readPlotFile(const std::string& programDirectory, const std::string& path) {
  std::string located = path;
  if (!path.empty() && std::filesystem::path(path).is_relative()) located = programDirectory + path;
  const std::string resolved = resolveFileName(located);
  if (!fileExists(resolved)) return std::nullopt;
  try {
    return readWholeFile(resolved);
  } catch (const InputFileError&) {
    return std::nullopt;
  }
}

std::optional<std::string> PlotCanvas::openText(const std::string& path) {
  std::optional<std::string> text = readPlotFile(state_.programDirectory, path);
  if (!text) {
    model_.valid = false;
    dialogs_.showMessage(cannotOpenMessage(path));
  }
  return text;
}

void PlotCanvas::replaceTitle(const std::string& title) {
  // Only without an open input: the data file's title is the one a plot of its results shows.
  if (state_.input() != InputKind::None) return;
  state_.title = title;
  if (titleShown) titleShown(title);
}

void PlotCanvas::takePlottedAxes(PlotModel& next) {
  std::int32_t h = state_.plotAxisX, v = state_.plotAxisY;
  if (h < 1 || h > next.p || v < 1 || v > next.p) {
    // Axes chosen for an earlier file with more axes than this one.
    h = 1;
    v = 2;
    state_.plotAxisX = h;
    state_.plotAxisY = v;
    state_.plot.axisXText = "1";
    state_.plot.axisYText = "2";
  }
  next.horizontalAxis = h;
  next.verticalAxis = v;
}

bool PlotCanvas::readLabels(const std::string& path, PlotModel& next, std::int32_t first, std::int32_t count) {
  const std::optional<std::string> text = openText(path);
  if (!text) return false;
  FreeFormatText in(*text);
  std::int32_t announced = 0;  // not used further
  if (in.readInt(announced) != Status::Ok) return ReportInputFileError();
  in.skipLine();
  for (std::int32_t k = 0; k < count; ++k) {
    const std::optional<std::string> line = in.readLine();
    if (!line) return ReportInputFileError();
    next.labels[static_cast<std::size_t>(first + k)] = trimLabel(*line);
  }
  return true;
}

bool PlotCanvas::ReadScoreFile(PlotModel& next) {
  PlotRequest& request = state_.plot;
  const std::optional<std::string> text = openText(request.plottedScoreFile);
  if (!text) return false;
  FreeFormatText in(*text);
  const std::optional<std::string> title = in.readLine();
  if (!title) return ReportInputFileError();
  replaceTitle(*title);

  ScoreHead head;
  if (const char* fault = readHead(in, request.canonicalVariates, head)) {
    return ReportInputFileError(fault == kInputFileError ? form_.badCounts : fault);
  }
  // Counts beyond what the file can hold are refused before they size anything.
  if (!textHolds(in, std::int64_t{head.n} * head.p)) return ReportInputFileError(form_.badCounts);
  if (request.twoSetFile) {
    FreeFormatText again(*text);
    again.skipLine();
    std::int32_t left = 0, right = 0;
    if (!readInts(again, {&head.n, &head.p, &left, &right})) return ReportInputFileError();
    again.skipLine();
    if (const char* fault = countFault(head.n, head.p)) return ReportInputFileError(fault);
    state_.leftCount = left;
    state_.rightCount = right;
    in = std::move(again);
  }
  if (request.canonicalVariates) {
    request.groupCount = head.groups;
    request.groupSizes = head.sizes;
  }
  if (axisCountShown) axisCountShown(head.p);

  if (!textHolds(in, std::int64_t{head.n} * head.p)) return ReportInputFileError();
  next.n = head.n;
  next.nv = 0;
  next.resize(head.n, head.p);
  next.ranges = PlotRange{};
  takePlottedAxes(next);
  if (!readRows(in, next, 1, next.n, next.ranges)) return ReportInputFileError();
  if (request.canonicalVariates && !readGroupRadii(in, next, head.groups)) return ReportInputFileError();

  next.labels.assign(static_cast<std::size_t>(next.n) + 3, std::string());
  return !next.labelsRead || readLabels(request.plottedLabelFile, next, 1, next.n);
}

bool PlotCanvas::ReadBiplotFiles(PlotModel& next) {
  PlotRequest& request = state_.plot;
  const std::optional<std::string> objects = openText(state_.objectScoreFile);
  if (!objects) return false;
  FreeFormatText in(*objects);
  const std::optional<std::string> title = in.readLine();
  if (!title) return ReportInputFileError();
  replaceTitle(*title);
  ScoreHead head;
  if (const char* fault = readHead(in, request.canonicalVariates, head)) return ReportInputFileError(fault);
  if (request.canonicalVariates) {
    request.groupCount = head.groups;
    request.groupSizes = head.sizes;
  }

  const std::optional<std::string> variables = openText(state_.variableScoreFile);
  if (!variables) return false;
  FreeFormatText vin(*variables);
  std::int32_t nv = 0, vp = 0, left = 0, right = 0;
  if (!vin.readLine() || !readInts(vin, {&nv, &vp})) return ReportInputFileError();
  if (state_.triplot) {
    if (!readInts(vin, {&left, &right})) return ReportInputFileError();
    state_.leftCount = left;
    state_.rightCount = right;
  }
  vin.skipLine();
  if (nv <= 0) return ReportInputFileError(kBadInputParameters);
  // Both files fill rows of one matrix: axes that differ would misplace every value.
  if (vp != head.p) return ReportInputFileError();

  if (!textHolds(in, std::int64_t{head.n} * head.p) || !textHolds(vin, std::int64_t{nv} * vp)) return ReportInputFileError();
  next.n = head.n;
  next.nv = nv;
  next.resize(head.n + nv, head.p);
  next.objectRanges = PlotRange{};
  takePlottedAxes(next);
  if (!readRows(in, next, 1, next.n, next.objectRanges)) return ReportInputFileError();
  if (request.canonicalVariates && !readGroupRadii(in, next, head.groups)) return ReportInputFileError();
  next.ranges = PlotRange{};
  if (!readRows(vin, next, next.n + 1, nv, next.ranges)) return ReportInputFileError();

  if (state_.jointPlot) {
    next.ranges.unite(next.objectRanges);  // the renderer sets the scale factor 1
  } else {
    RecomputeAxisRanges(next);
  }

  next.labels.assign(static_cast<std::size_t>(next.n + nv) + 3, std::string());
  bool numbered = false;
  if (namesFile(state_.objectLabelFile)) {
    if (!readLabels(state_.objectLabelFile, next, 1, next.n)) return false;
    next.labelsRead = true;
  } else {
    state_.objectLabelling = 1;
    menus_.objectLabelling = 1;
    numbered = true;
  }
  if (namesFile(state_.variableLabelFile)) {
    if (!readLabels(state_.variableLabelFile, next, next.n + 1, nv)) return false;
  } else {
    state_.variableLabelling = 1;
    menus_.variableLabelling = 1;
    numbered = true;
  }
  if (numbered) {
    notifyMenus();
    if (labellingChanged) labellingChanged();
  }
  return true;
}

namespace {

// A model for a new plot: what outlives one plot (the first rendering, the kind) is kept.
PlotModel freshModel(const PlotModel& old) {
  PlotModel next;
  next.renderReady = old.renderReady;
  next.kind = old.kind;
  next.valid = true;
  return next;
}

}  // namespace

void PlotCanvas::ShowScattergram() {
  model_.rememberedWidth = model_.rememberedHeight = 0;
  const PlotRequest& request = state_.plot;
  if (request.variablePlot) {
    model_.kind = PlotKind::Variables;
    menus_.objectItemsEnabled = false;
    menus_.variableItemsEnabled = true;
  }
  if (request.objectPlot) {
    model_.kind = PlotKind::Objects;
    menus_.objectItemsEnabled = true;
    menus_.variableItemsEnabled = false;
  }
  notifyMenus();
  PlotModel next = freshModel(model_);
  next.labelsRead = namesFile(request.plottedLabelFile);
  model_.valid = true;
  // A failed read leaves the model of the plot on show as it was, marked not valid.
  if (!ReadScoreFile(next)) return;
  model_ = std::move(next);
  RenderScattergramBitmap();
}

void PlotCanvas::ShowBiplot() {
  model_.rememberedWidth = model_.rememberedHeight = 0;
  menus_.objectItemsEnabled = true;
  menus_.variableItemsEnabled = true;
  model_.kind = PlotKind::ObjectsAndVariables;
  notifyMenus();
  PlotModel next = freshModel(model_);
  model_.valid = true;
  if (!ReadBiplotFiles(next)) return;
  model_ = std::move(next);
  RenderScattergramBitmap();
}

void PlotCanvas::RenderScattergramBitmap() {
  const PlotRange& r = model_.ranges;
  const double width = r.maxX - r.minX, height = r.maxY - r.minY;
  if (!(height > 0) || !(width > 0)) {
    if (!form_.zeroRangeShown) {
      ReportInputFileError(kZeroRange);
      return;
    }
  } else {
    model_.aspectRatio = width / height;
  }
  model_.renderReady = true;
  Resizetofit1Click();
}

void PlotCanvas::Resizetofit1Click() {
  if (model_.renderReady) RenderPlot();
}

void PlotCanvas::RenderPlot() {
  menus_.canvasItemsEnabled = true;
  menus_.objectLabelling = state_.objectLabelling;
  menus_.variableLabelling = state_.variableLabelling;
  menus_.notProportional = state_.axesNotProportional;
  const bool scaled = state_.plot.biplot && !state_.jointPlot;
  const std::string scale = scaled ? scaleFactorText(model_.scaleFactor) : std::string();
  menus_.canvasCaption = "Scattergram.  " + scale;
  menus_.chartCaption = form_.chartCaption ? form_.chartCaption() : "Scattergram. " + scale;
  // A joint plot's variables share the objects' scale.
  if (state_.plot.biplot && state_.jointPlot) model_.scaleFactor = 1;
  notifyMenus();
  if (form_.zeroRangeShown) {
    const PlotRange& r = model_.ranges;
    if (!(r.maxX - r.minX > 0) || !(r.maxY - r.minY > 0)) dialogs_.showMessage(form_.zeroRangeShown);
  }
}

void PlotCanvas::Newaxes1Click(const AskNewAxes& ask) {
  AxisTexts shown{state_.plot.axisXText, state_.plot.axisYText};
  std::int32_t h = 0, v = 0;
  for (;;) {
    const std::optional<AxisTexts> typed = ask("New axes (1 to " + std::to_string(model_.p) + ")", shown);
    if (!typed) return;
    shown = *typed;
    const std::optional<std::int32_t> hv = parseIntegerText(typed->horizontal);
    if (!hv) {
      dialogs_.showMessage(notAnIntegerMessage(typed->horizontal));
      continue;
    }
    const std::optional<std::int32_t> vv = parseIntegerText(typed->vertical);
    if (!vv) {
      dialogs_.showMessage(notAnIntegerMessage(typed->vertical));
      continue;
    }
    h = *hv;
    v = *vv;
    if (h >= 1 && h <= model_.p && v >= 1 && v <= model_.p) break;
    dialogs_.showMessage(kAxisNotAvailable);
  }
  model_.horizontalAxis = h;
  model_.verticalAxis = v;
  state_.plotAxisX = h;
  state_.plotAxisY = v;
  state_.plot.axisXText = shown.horizontal;
  state_.plot.axisYText = shown.vertical;
  // The biplot family keeps the ranges and scale factor of its first axes.
  if (model_.kind != PlotKind::ObjectsAndVariables) {
    model_.ranges = PlotRange{};
    for (std::int32_t i = 1; i <= model_.n; ++i) model_.ranges.include(model_.x(i), model_.y(i));
  }
  RenderScattergramBitmap();
}

}  // namespace kv::frontend
