#include "libxslt/run_output_place.h"

#include "worker/output_directories.h"

namespace worker::engine {

namespace {

platform::OutputPlace& place() {
  static platform::OutputPlace taken;
  return taken;
}

}  // namespace

void take_output_place(const std::string& output_path) {
  platform::SystemError ignored;
  place().open(output_path, &ignored);
}

bool reach_output_place(const std::string& output_path, platform::SystemError* error) {
  if (place().is_open() && !place().removed()) return true;
  // Only then is the path followed again: nothing can go into the
  // directory taken any more, or there is none.
  output_directories().make_again(output_path);
  if (place().removed()) return place().open_again(error);
  return place().open(output_path, error);
}

const platform::OutputPlace& output_place() { return place(); }

bool start_output_file(platform::ReplacementFile& file, const std::string& output_path,
                       platform::SystemError* error) {
  return reach_output_place(output_path, error) && place().start(&file, error);
}

}  // namespace worker::engine
