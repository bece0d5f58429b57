// A small engine used only by the tests: runs the whole frame as a real program.
//
// Parameter file FRAMETST.KV$:
//   record 1: NROW NCOL code transpose labels   (code 0 reads a semimatrix of NCOL objects;
//             code 99 stops as an impossible request; code 98 fails in a file step after the
//             marker; 41/42 take the five-integer record)
//   then the data file, the label file and the result file names, one a record.
// Report: a head, the parameters, the column sums (or the semimatrix sum); result file: a header
// record " Sums from " + title and one free-format record of sums; then SUCCES.KV$.
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "coefficient_parameters.h"
#include "data_files.h"
#include "engine_frame.h"
#include "text_fields.h"

namespace {

// Plain record text, independent of the list-directed writer's spacing: " v1 v2 ...".
std::string plainRecord(const std::vector<float>& values) {
  std::string s;
  for (float v : values) {
    char buf[32];
    s += ' ';
    s.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  }
  return s;
}

}  // namespace

int main() {
  return kv::runEngine("FRAMETST.KV$", [](kv::EngineFrame& f) {
    f.banner({"***  KAL-VOR PROGRAM FRAMETST - test frame  ***", "***        SUMS OF COLUMNS            ***"});
    kv::Channel& p = f.openParameters();
    std::int32_t nrow = 0, ncol = 0, labelsFlag = 0;
    kv::CoefficientParameters c;
    p.readList({&nrow, &ncol, &c.code, &c.transpose, &labelsFlag});
    kv::readCoefficientParameters(p, c);
    const std::int32_t code = c.code;
    const std::int32_t transpose = c.transpose;
    const auto& mixed = c.mixed;
    const std::string dataName = f.readFileName();
    const std::string labelName = f.readFileName();
    const std::string resultName = f.readFileName();
    f.startReport();

    f.report().writeRecord(" FRAME TEST REPORT");
    f.both().writeRecord(" CODE " + std::to_string(code) + " TRANSPOSE " + std::to_string(transpose));
    if (mixed) {
      f.both().writeRecord(" MIXED " + std::to_string(mixed->binaryCount) + " " + std::to_string(mixed->doubleZeros));
    }
    f.both().writeRecord(" INPUT DATA READ FROM FILE " + dataName);
    if (code == 99) {
      f.stopWithBlock(
          [](kv::RecordSink& out) { out.writeRecord(" REQUEST OUTSIDE THE LIMITS. ANALYSIS TERMINATED"); });
    }
    f.console().writeRecord("+ progress shown in the window only");

    kv::Channel& data = f.channel(kv::kDataChannel);
    const std::string title = kv::openDataFile(data, dataName, transpose == 1, f.console(),
                                               kv::kWarningRowsOrdinated, nrow, ncol);
    std::vector<float> sums;
    if (code == 0) {
      const std::vector<float> d = kv::readSemimatrix(data, ncol);
      float total = 0;
      for (float v : d) total += v;
      sums.push_back(total);
    } else {
      const kv::DataMatrix m = kv::readDataMatrix(data, nrow, ncol);
      for (std::int32_t j = 0; j < ncol; ++j) {
        float s = 0;
        for (std::int32_t i = 0; i < nrow; ++i) s += m.at(i, j);
        sums.push_back(s);
      }
    }
    kv::closeDataFile(data);
    if (labelsFlag != 0) {
      for (const std::string& label : kv::readLabelFile(f.channel(kv::kLabelChannel), labelName, ncol)) {
        f.both().writeRecord(" LABEL [" + label + "]");
      }
    }
    f.both().writeRecord(plainRecord(sums));

    kv::Channel& result = f.open(4, resultName);
    kv::writeResultHeader(result, " Sums from ", title);
    result.writeRecord(plainRecord(sums));
    f.close(4);
    f.writeSuccessMarker();
    if (code == 98) f.open(5, "");  // a file step after the marker that fails
  });
}
