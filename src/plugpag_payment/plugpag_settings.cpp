// Reads the two terminal fields of the payment settings file.
// TODO(terminals): use the payment settings loader once it is on main.
#include <fstream>
#include <sstream>

#include "plugpag_payment.h"

namespace quintavo::plugpag {

std::optional<PlugPagSettings> load_plugpag_settings(const std::filesystem::path& data_dir) {
  std::ifstream in(data_dir / "pix_integration.json", std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  Json record = Json::parse(text.str(), nullptr, false);
  Json provider, port, path;
  if (record.is_object()) {
    provider = record.value("provider", Json());
    port = record.value("pbComPort", Json());
    path = record.value("pbDllPath", Json());
  } else if (record.is_array() && record.size() == 22) {
    provider = record[0];
    port = record[14];
    path = record[15];
  } else {
    return std::nullopt;
  }
  if (!provider.is_string() || !(port.is_null() || port.is_string()) || !(path.is_null() || path.is_string()))
    return std::nullopt;
  PlugPagSettings settings;
  if (path.is_string()) settings.pb_dll_path = path.get<std::string>();
  if (port.is_string()) settings.pb_com_port = port.get<std::string>();
  return settings;
}

}  // namespace quintavo::plugpag
