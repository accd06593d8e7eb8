// Writes small ZIP archives for tests, independently of the archiver kit:
// stored members, or members whose deflated data the test supplies.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ziptest {

// Builds a ZIP image in memory from a list of members. Stored and Deflated append a member and
// return the builder for chaining, and Dated changes the one appended last. Bytes then writes a
// local header and the data for each member while a central directory grows in a second string,
// and closes with that directory and the end record. It changes nothing in the builder, so it can
// be called again, and Write puts the same bytes in a file.
inline uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

struct Member {
  std::string name;
  std::string content;     // the member's data
  std::string packed;      // the data as stored (deflated, or the content itself)
  uint16_t method = 0;
  // The year counts from 1980 in the top bits, then month and day: 24 is 2004.
  uint16_t dosDate = (24 << 9) | (11 << 5) | 3;  // 3 Nov 2004
  uint16_t dosTime = (14 << 11) | (30 << 5);     // 14:30
};

class ZipBuilder {
public:
  ZipBuilder& Stored(const std::string& name, const std::string& content) {
    Member m;
    m.name = name;
    m.content = content;
    m.packed = content;
    members_.push_back(m);
    return *this;
  }
  // Nothing checks that rawDeflate unpacks to content. Checksum and full size come from content,
  // so a test can pass data that does not match them.
  ZipBuilder& Deflated(const std::string& name, const std::string& content, const std::string& rawDeflate) {
    Member m;
    m.name = name;
    m.content = content;
    m.packed = rawDeflate;
    m.method = 8;
    members_.push_back(m);
    return *this;
  }
  ZipBuilder& Dated(uint16_t dosDate, uint16_t dosTime) {
    // Needs a member already added, because back() on an empty vector is undefined.
    members_.back().dosDate = dosDate;
    members_.back().dosTime = dosTime;
    return *this;
  }
  std::string Bytes() const {
    std::string out, cd;
    for (const Member& m : members_) {
      // Taken before the local header is appended, so the central record points at the header's
      // first byte.
      uint32_t offset = static_cast<uint32_t>(out.size());
      uint32_t crc = Crc32(m.content);
      // Both headers share most fields, so one lambda writes them. The central form adds a second
      // version field and, after the lengths, the fields ending in the offset.
      auto header = [&](std::string& s, bool central) {
        Put32(s, central ? 0x02014b50 : 0x04034b50);
        if (central) Put16(s, 20);
        Put16(s, 20);
        Put16(s, 0);
        Put16(s, m.method);
        Put16(s, m.dosTime);
        Put16(s, m.dosDate);
        Put32(s, crc);
        Put32(s, static_cast<uint32_t>(m.packed.size()));
        Put32(s, static_cast<uint32_t>(m.content.size()));
        Put16(s, static_cast<uint16_t>(m.name.size()));
        Put16(s, 0);
        if (central) {
          Put16(s, 0);
          Put16(s, 0);
          Put16(s, 0);
          Put32(s, 0x20);
          Put32(s, offset);
        }
        s += m.name;
      };
      header(out, false);
      out += m.packed;
      header(cd, true);
    }
    uint32_t cdOffset = static_cast<uint32_t>(out.size());
    out += cd;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint16_t>(members_.size()));
    Put16(out, static_cast<uint16_t>(members_.size()));
    Put32(out, static_cast<uint32_t>(cd.size()));
    Put32(out, cdOffset);
    Put16(out, 0);
    return out;
  }
  void Write(const std::string& path) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    std::string b = Bytes();
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
private:
  static void Put16(std::string& s, uint16_t v) {
    // Low byte first, as ZIP requires, whatever the byte order of the host.
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  }
  static void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  std::vector<Member> members_;
};

}  // namespace ziptest
