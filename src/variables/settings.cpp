// settings: the settings file "rkconf.txt" (speech frequency, user name, news index).
#include "variables/settings.h"

#include "platform/platform.h"
#include "text/charset.h"
#include "text/lines.h"
#include "text/tracked.h"
#include "text/trim.h"
#include "variables/values.h"

namespace {

std::string settings_path(const std::string &dir) { return dir + "rkconf" + ".txt"; }

void apply_entry(const std::u16string &line, int16_t &frequency, std::u16string &name,
                 int32_t &index) {
  size_t comma = line.find(u',');
  if (comma == std::u16string::npos) return;
  std::u16string key = line.substr(0, comma);
  std::u16string value = line.substr(comma + 1);
  if (key == u"speech.frequency") {
    frequency = static_cast<int16_t>(static_cast<uint16_t>(text_to_int(value)));
  } else if (key == u"user.name") {
    name = trim_blanks(value);
  } else if (key == u"news.index") {
    index = text_to_int(value);
  }
}

} // namespace

void load_settings(const std::string &dir, int16_t &frequency, std::u16string &name,
                   int32_t &index) {
  frequency = 1;
  TEXT_FILE *file = plat_text_open(settings_path(dir));
  if (!file) return;
  char *buffer = static_cast<char *>(tracked_alloc("settings", __LINE__, LINE_BUFFER_SIZE));
  if (!buffer) {
    plat_text_close(file);
    return;
  }
  // A last line without a line end is kept: a hand-edited file often lacks the final break.
  LINE_READER reader{file, false, buffer, {}, {}, {}};
  std::string raw;
  while (read_whole_line(reader, raw)) {
    std::u16string line;
    utf8_decode(line, raw);
    apply_entry(line, frequency, name, index);
  }
  tracked_free("settings", __LINE__, buffer);
  plat_text_close(file);
}

void save_settings(const std::string &dir, int16_t frequency, const std::u16string &name,
                   int32_t index) {
  if (frequency < 0 || frequency > 999) frequency = 1;
  std::u16string entries;
  entries += u"speech.frequency," + int_text(frequency) + u"\r\n";
  entries += u"user.name," + line_safe(name) + u"\r\n";
  entries += u"news.index," + int_text(index) + u"\r\n";
  std::string bytes = std::string("#charset:") + " " + "UTF-8" + "\n";
  std::string encoded;
  utf8_encode(encoded, entries);
  bytes += encoded;
  // Written beside and renamed over the old file, so a failed write keeps the old settings.
  plat_write_file_atomic(settings_path(dir), bytes);
}
