// Changes made to the bytes of a real producer's file that leave the rest of
// it as the producer wrote it: a piece of text replaced with the offsets
// that the classic cross-reference tables, startxref and the trailers' /Prev
// name moving with the bytes after it, a stream's data replaced with its
// /Length, and a name renamed in the file's dictionaries and in the content
// streams that use it (Flate streams inflated and deflated again). A file
// whose cross-references are streams is not repointed: readers rebuild it.
#pragma once

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace pdfsurgery {

// A number as at least `width` digits (zeros in front, which PDF integers
// may have), so that a number that moves keeps its place's length.
inline std::string Digits(long long value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// The bytes with [at, at + length) replaced by `text`; the offsets past `at`
// that cross-reference tables, startxref and /Prev name move with the bytes.
inline std::string ReplacedKeepingOffsets(const std::string& bytes, size_t at, size_t length, const std::string& text) {
  const long long delta = static_cast<long long>(text.size()) - static_cast<long long>(length);
  std::string out = bytes.substr(0, at) + text + bytes.substr(at + length);
  if (delta == 0) return out;
  const size_t tail = at + text.size();  // where the moved bytes begin
  auto moved = [&](long long offset) { return offset > static_cast<long long>(at) ? offset + delta : offset; };
  // Entries of classic tables: ten digits, five digits, "n".
  static const std::regex entry(R"((\d{10}) (\d{5}) n)");
  std::string rewritten;
  size_t from = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), entry); it != std::sregex_iterator(); ++it) {
    const size_t where = static_cast<size_t>(it->position());
    if (where >= at && where < tail) continue;  // the new text's own
    rewritten += out.substr(from, where - from) + Digits(moved(std::stoll((*it)[1].str())), 10) + " " + (*it)[2].str() + " n";
    from = where + static_cast<size_t>(it->length());
  }
  out = rewritten + out.substr(from);
  static const std::regex pointer(R"((startxref\s+|/Prev\s+|/XRefStm\s+)(\d+))");
  rewritten.clear();
  from = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), pointer); it != std::sregex_iterator(); ++it) {
    const size_t where = static_cast<size_t>(it->position());
    const std::string number = (*it)[2].str();
    rewritten += out.substr(from, where - from) + (*it)[1].str() + Digits(moved(std::stoll(number)), number.size());
    from = where + static_cast<size_t>(it->length());
  }
  return rewritten + out.substr(from);
}

// A stream of the file: its dictionary's text and where its data lies.
struct Stream {
  size_t dictBegin = 0, dictEnd = 0;  // "<<" to ">>" inclusive
  size_t dataBegin = 0, dataEnd = 0;  // after the keyword's end of line, to the end of line before "endstream"
  std::string dict;
};

// Every stream of the file, by the "stream" keywords after a dictionary.
inline std::vector<Stream> StreamsOf(const std::string& bytes) {
  std::vector<Stream> out;
  for (size_t at = bytes.find("stream"); at != std::string::npos; at = bytes.find("stream", at + 6)) {
    if (at >= 3 && bytes.compare(at - 3, 3, "end") == 0) continue;
    size_t close = at;
    while (close > 0 && std::isspace(static_cast<unsigned char>(bytes[close - 1]))) --close;
    if (close < 2 || bytes.compare(close - 2, 2, ">>") != 0) continue;
    // The dictionary's "<<", counting nested ones back.
    int depth = 0;
    size_t open = close;
    for (size_t p = close; p >= 2; --p) {
      if (bytes.compare(p - 2, 2, ">>") == 0) ++depth, --p;
      else if (bytes.compare(p - 2, 2, "<<") == 0 && --depth == 0) {
        open = p - 2;
        break;
      } else if (bytes.compare(p - 2, 2, "<<") == 0) {
        --p;
      }
    }
    if (open == close) continue;
    Stream s;
    s.dictBegin = open;
    s.dictEnd = close;
    s.dict = bytes.substr(open, close - open);
    s.dataBegin = at + 6;
    if (s.dataBegin < bytes.size() && bytes[s.dataBegin] == '\r') ++s.dataBegin;
    if (s.dataBegin < bytes.size() && bytes[s.dataBegin] == '\n') ++s.dataBegin;
    const size_t end = bytes.find("endstream", s.dataBegin);
    if (end == std::string::npos) break;
    s.dataEnd = end;
    if (s.dataEnd > s.dataBegin && bytes[s.dataEnd - 1] == '\n') --s.dataEnd;
    if (s.dataEnd > s.dataBegin && bytes[s.dataEnd - 1] == '\r') --s.dataEnd;
    out.push_back(s);
    at = end;
  }
  return out;
}

// Whether the stream's data is plain or Flate alone, without parameters:
// data this helper reads and writes. (Object streams and cross-reference
// streams are never rewritten: the places they list would move.)
inline bool PlainOrFlate(const Stream& s) {
  if (s.dict.find("/DecodeParms") != std::string::npos || s.dict.find("/ObjStm") != std::string::npos ||
      s.dict.find("/XRef") != std::string::npos)
    return false;
  static const std::regex filter(R"(/[A-Za-z0-9]+Decode\b)");
  const auto count = std::distance(std::sregex_iterator(s.dict.begin(), s.dict.end(), filter), std::sregex_iterator());
  return count == 0 || (count == 1 && s.dict.find("/FlateDecode") != std::string::npos);
}
inline bool IsFlate(const Stream& s) { return s.dict.find("/FlateDecode") != std::string::npos; }

inline std::string Inflated(const std::string& data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  char buffer[65536];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  return out;
}
inline std::string Deflated(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 6);
  out.resize(size);
  return out;
}

// The stream's data as it reads decoded (Flate or plain).
inline std::string DecodedData(const std::string& bytes, const Stream& s) {
  const std::string raw = bytes.substr(s.dataBegin, s.dataEnd - s.dataBegin);
  return IsFlate(s) ? Inflated(raw) : raw;
}

// The file with the stream's data replaced by `data` (encoded as the
// stream's filter asks) and its direct /Length set to it.
inline std::string WithStreamData(const std::string& bytes, const Stream& s, const std::string& data) {
  const std::string encoded = IsFlate(s) ? Deflated(data) : data;
  std::string out = ReplacedKeepingOffsets(bytes, s.dataBegin, s.dataEnd - s.dataBegin, encoded);
  static const std::regex length(R"(/Length\s+(\d+)(\s+(\d+)\s+R)?)");
  std::smatch m;
  if (!std::regex_search(s.dict, m, length)) return out;
  if (!m[2].matched) {
    const size_t at = s.dictBegin + static_cast<size_t>(m.position(1));
    return ReplacedKeepingOffsets(out, at, static_cast<size_t>(m.length(1)), std::to_string(encoded.size()));
  }
  // A length of its own object: that object's integer.
  const std::regex object("(^|\\s)" + m[1].str() + "\\s+" + m[3].str() + "\\s+obj\\s+(\\d+)");
  std::smatch o;
  if (std::regex_search(out, o, object))
    out = ReplacedKeepingOffsets(out, static_cast<size_t>(o.position(2)), static_cast<size_t>(o.length(2)),
                                 std::to_string(encoded.size()));
  return out;
}

// The places of the name `/name` as a token in the text (a delimiter, white
// space or the end after it).
inline std::vector<size_t> NameTokens(const std::string& text, const std::string& name) {
  std::vector<size_t> out;
  const std::string token = "/" + name;
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) {
    const size_t end = at + token.size();
    if (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
        !std::strchr("/[]<>()%{}", text[end]))
      continue;
    out.push_back(at);
  }
  return out;
}

// The file with the name `/from` (as written) written `/to` wherever it is
// a token: in the text outside streams, and in the plain or Flate streams
// (content streams, forms) that hold it. Nothing changes where it is not
// found outside streams.
inline std::string WithNameRenamed(const std::string& bytes, const std::string& from, const std::string& to) {
  auto outsideStreams = [&](const std::string& text) {
    std::vector<size_t> places;
    size_t after = 0;
    for (const Stream& s : StreamsOf(text)) {
      for (size_t at : NameTokens(text.substr(after, s.dataBegin - after), from)) places.push_back(after + at);
      after = s.dataEnd;
    }
    for (size_t at : NameTokens(text.substr(after), from)) places.push_back(after + at);
    return places;
  };
  if (outsideStreams(bytes).empty()) return bytes;
  std::string out = bytes;
  // Streams last to first, so that the places of the earlier ones hold.
  std::vector<Stream> streams = StreamsOf(out);
  for (size_t i = streams.size(); i-- > 0;) {
    const Stream& s = streams[i];
    if (!PlainOrFlate(s)) continue;
    std::string data = DecodedData(out, s);
    const std::vector<size_t> places = NameTokens(data, from);
    if (places.empty()) continue;
    for (size_t k = places.size(); k-- > 0;) data.replace(places[k] + 1, from.size(), to);
    out = WithStreamData(out, s, data);
  }
  // Outside streams, last to first.
  const std::vector<size_t> places = outsideStreams(out);
  for (size_t k = places.size(); k-- > 0;) out = ReplacedKeepingOffsets(out, places[k] + 1, from.size(), to);
  return out;
}
}  // namespace pdfsurgery
