// A ghost directory with an engine of its own, beside a host program whose "SHIORI.log"
// switches the log on; the tick stands still, so every timing line reads "> [0ms]".
#pragma once
#include <memory>
#include <string>

#include "module/roku.h"
#include "platform/platform.h"
#include "test_support.h"
#include "text/log.h"

struct LoggedGhost {
  TempDir dir;
  TempDir host;
  std::unique_ptr<ROKU> roku = std::make_unique<ROKU>();

  LoggedGhost() {
    roku->ghost_dir = dir.path;
    write_file(host.path + "SHIORI.log", "");
    plat_seam().host_exe_path = host.path + "host.exe";
    log_reset_probe();
    set_fake_tick(1000);
  }
  void file(const std::string &name, const std::string &bytes) {
    write_file(dir.path + name, bytes);
  }
  std::string log() const { return read_file(host.path + "SHIORI.log"); }
};
