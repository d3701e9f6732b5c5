#include "worker_command_line.h"

#include "platform/command_line_quoting.h"

std::string build_worker_command_line(const std::string& source, const std::string& stylesheet,
                                      const std::string& output) {
  std::string line = "zemblat";
  for (const std::string* path : {&source, &stylesheet, &output}) {
    line += ' ';
    platform::append_quoted_argument(line, *path);
  }
  return line;
}
