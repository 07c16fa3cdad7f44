#include "ils/serve/exclusion_request.h"

#include <nlohmann/json.hpp>

#include <string>

namespace ils::cli {

namespace {

using nlohmann::json;

// Reads text field `key` into `out`; null or absent leaves it empty when `nullable`.
Status readField(const json& object, const char* key, bool nullable, std::string& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    if (nullable) return Status::success();
    return Status::badUsage(std::string("\"") + key + "\" is missing");
  }
  if (!it->is_string()) {
    return Status::badUsage(std::string("\"") + key + "\" must be a text" +
                            (nullable ? " or null" : ""));
  }
  out = it->get<std::string>();
  for (char c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) {
      return Status::badUsage(std::string("\"") + key + "\" holds a control character");
    }
  }
  return Status::success();
}

}  // namespace

Result<precision::Exclusion> parseExclusionRequest(std::string_view body, bool needReason) {
  // Parsing without exceptions: a discarded value marks text that is not JSON.
  const json object = json::parse(body.begin(), body.end(), nullptr, false);
  if (object.is_discarded()) return Status::badUsage("the body is not valid JSON");
  if (!object.is_object()) {
    return Status::badUsage(
        "a JSON object {\"laboratory\", \"material\", \"replicate\", \"reason\"} expected");
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    if (key != "laboratory" && key != "material" && key != "replicate" && key != "reason") {
      return Status::badUsage("unknown key \"" + key +
                              "\" (laboratory, material, replicate and reason are taken)");
    }
  }
  precision::Exclusion e;
  if (Status s = readField(object, "laboratory", false, e.laboratory); !s) return s;
  if (Status s = readField(object, "material", true, e.material); !s) return s;
  if (Status s = readField(object, "replicate", true, e.replicate); !s) return s;
  if (Status s = readField(object, "reason", true, e.reason); !s) return s;
  if (e.laboratory.empty()) return Status::badUsage("\"laboratory\" is empty");
  if (needReason && e.reason.find_first_not_of(' ') == std::string::npos) {
    return Status::badUsage(std::string("a reason is needed: \"reason\" is ") +
                            (object.contains("reason") && !object["reason"].is_null() ? "empty"
                                                                                     : "missing"));
  }
  if (!e.replicate.empty() && e.material.empty()) {
    return Status::badUsage("a replicate is excluded within a material: \"material\" is missing");
  }
  return e;
}

}  // namespace ils::cli
