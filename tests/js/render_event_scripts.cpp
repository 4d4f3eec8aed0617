// Prints the scripts by which the shell registers and delivers events, for the node tests:
//   render_event_scripts listen <event> <target JSON> <event id> <handler id>
//   render_event_scripts delivery <event> <payload JSON> [<event id>...]
#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/events/event_scripts.h"

namespace {

using namespace quarvex::bridge::events;

uint32_t id_argument(const char* text) { return static_cast<uint32_t>(std::stoul(text)); }

int print_listen(char** argv) {
  const auto target = event_target_from_json(nlohmann::json::parse(argv[3]));
  if (!target) {
    std::cerr << target.error().message << '\n';
    return 2;
  }
  std::cout << listen_script(argv[2], target.value(), id_argument(argv[4]), id_argument(argv[5]));
  return 0;
}

int print_delivery(int argc, char** argv) {
  std::vector<uint32_t> ids;
  for (int at = 4; at < argc; ++at) ids.push_back(id_argument(argv[at]));
  std::cout << delivery_script(argv[2], script_json(nlohmann::json::parse(argv[3])), ids);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "listen" && argc == 6) return print_listen(argv);
  if (mode == "delivery" && argc >= 4) return print_delivery(argc, argv);
  std::cerr << "usage: render_event_scripts listen <event> <target> <id> <handler> | delivery "
               "<event> <payload> [<id>...]\n";
  return 2;
}
