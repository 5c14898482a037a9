// The block-cached file input qpdf reads documents through: reads across
// block edges and past the end, seeks, end-of-line skipping as qpdf's own
// file input does it, bytes appended after opening, and a large document
// read the same as through qpdf's file input.
#include "platform/host/HostFileInput.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Gives each test a folder of its own, named by the run's seed and the test's name, so that tests
// do not meet in the same files; TearDown removes it with its contents.
class HostFileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("hostfileinput-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& bytes, const char* name = "in.bin") {
    const std::string path = (dir_ / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
};

// Bytes whose value tells their offset, over several blocks.
std::string Pattern(size_t size) {
  std::string out(size, '\0');
  // i * 7 alone would repeat every 26 bytes; i / 251 shifts the letters by one every 251 bytes.
  // Offset 260 gives (1820 + 1) % 26 = 1, a 'b', where offset 0 gives 'a', so bytes taken from a
  // wrong block show up.
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return out;
}

TEST_F(HostFileInputTest, ReadsAcrossBlocksAndStopsAtTheEnd) {
  const std::string bytes = Pattern(200000);
  HostFileInput in(Write(bytes));
  // The reads at 65530 and 131071 cross multiples of 65536; the one at 199990 finds only 10 of the
  // 100 bytes wanted.
  for (qpdf_offset_t at : {qpdf_offset_t{0}, qpdf_offset_t{65530}, qpdf_offset_t{131071}, qpdf_offset_t{199990}}) {
    in.seek(at, SEEK_SET);
    char buffer[100] = {};
    const size_t n = in.read(buffer, sizeof buffer);
    const size_t expected = std::min<size_t>(100, bytes.size() - static_cast<size_t>(at));
    ASSERT_EQ(n, expected) << at;
    EXPECT_EQ(std::string(buffer, n), bytes.substr(static_cast<size_t>(at), n)) << at;
    // The last offset is where the read began, while tell() has moved on by the bytes actually
    // read.
    EXPECT_EQ(in.getLastOffset(), at);
    EXPECT_EQ(in.tell(), at + static_cast<qpdf_offset_t>(n));
  }
  char c = 0;
  // The loop left the position at 200000, the end: a read there answers 0 and does not throw.
  EXPECT_EQ(in.read(&c, 1), 0u);
  in.seek(-10, SEEK_END);
  EXPECT_EQ(in.tell(), 199990);
  in.seek(-5, SEEK_CUR);
  EXPECT_EQ(in.tell(), 199985);
  // Only the step back by one is checked; the file does not hold an 'x' at that place.
  in.unreadCh('x');
  EXPECT_EQ(in.tell(), 199984);
  EXPECT_THROW(in.seek(-1, SEEK_SET), std::runtime_error);
  EXPECT_THROW(HostFileInput((dir_ / "missing.pdf").string()), std::runtime_error);
}

TEST_F(HostFileInputTest, EndOfLineRunsAreSkippedAsQpdfSkipsThem) {
  // A run of end-of-line characters straddling a block edge, and a last
  // line without one.
  std::string bytes(65534, 'x');
  bytes += "\r\n\n\rnext line\nlast";
  HostFileInput in(Write(bytes));
  // The result is where the run begins, and the position is left behind its last character: the
  // four characters at 65534 to 65537 are skipped as one run.
  EXPECT_EQ(in.findAndSkipNextEOL(), 65534);
  EXPECT_EQ(in.tell(), 65538);
  EXPECT_EQ(in.findAndSkipNextEOL(), 65547);
  char buffer[4];
  ASSERT_EQ(in.read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "last");
  // From 65552, the end, this goes back into "last", where no end-of-line follows; the search then
  // answers the file's size and stays there.
  in.seek(-2, SEEK_CUR);
  EXPECT_EQ(in.findAndSkipNextEOL(), static_cast<qpdf_offset_t>(bytes.size()));
  EXPECT_EQ(in.tell(), static_cast<qpdf_offset_t>(bytes.size()));
}

TEST_F(HostFileInputTest, BytesAppendedAfterOpeningAreRead) {
  const std::string path = Write("0123456789");
  HostFileInput in(path);
  char buffer[32] = {};
  // This short read brings in the file's only block while it holds 10 bytes, so the reads below
  // fail if that block or the size is kept as it was.
  ASSERT_EQ(in.read(buffer, sizeof buffer), 10u);
  std::ofstream(path, std::ios::binary | std::ios::app) << "abcdef";
  in.seek(8, SEEK_SET);
  ASSERT_EQ(in.read(buffer, sizeof buffer), 8u);
  EXPECT_EQ(std::string(buffer, 8), "89abcdef");
  in.seek(0, SEEK_END);
  EXPECT_EQ(in.tell(), 16);
}

TEST_F(HostFileInputTest, ALargeDocumentReadsAsThroughQpdfsOwnFileInput) {
  // Many pages in object streams: the parser jumps around the whole file.
  QPDF made;
  made.emptyPDF();
  for (int p = 0; p < 300; ++p) {
    QPDFObjectHandle page = made.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&made, "BT /F1 9 Tf 72 700 Td (page " + std::to_string(p) + ") Tj ET"));
    made.addPage(page, false);
  }
  const std::string path = (dir_ / "large.pdf").string();
  QPDFWriter writer(made, path.c_str());
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.write();

  QPDF direct;
  direct.processFile(path.c_str());
  QPDF cached;
  // qpdf reads objects only when they are asked for, so the input has to live as long as the
  // document; the shared pointer sees to that.
  cached.processInputSource(std::make_shared<HostFileInput>(path));
  ASSERT_EQ(cached.getAllPages().size(), direct.getAllPages().size());
  for (size_t p = 0; p < direct.getAllPages().size(); p += 37) {
    QPDFObjectHandle directPage = direct.getAllPages()[p];
    QPDFObjectHandle cachedPage = cached.getAllPages()[p];
    std::shared_ptr<Buffer> a = directPage.getKey("/Contents").getStreamData();
    std::shared_ptr<Buffer> b = cachedPage.getKey("/Contents").getStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize()),
              std::string(reinterpret_cast<const char*>(a->getBuffer()), a->getSize()));
  }
  // qpdf can rebuild a damaged cross-reference table and go on with a warning, so equal pages
  // alone would not prove that the bytes were read correctly.
  EXPECT_FALSE(cached.anyWarnings());
}

}  // namespace
