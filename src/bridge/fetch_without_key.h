#pragma once

#include <string>

namespace quarvex::bridge {

// A document-creation script, for engines that cannot hand the shell the requests of a page's
// workers: it runs before the bridge's scripts and makes the document's fetch refuse every request
// that carries the invoke key, so that the bridge sends its calls as posted messages and no request
// with the key exists that could reach the network past the shell.
std::string fetch_without_key_script();

}  // namespace quarvex::bridge
