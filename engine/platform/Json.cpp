/*
 * Parses JSON text with nlohmann-json and hands it out as read-only values. Json::parse() first
 * measures the nesting on the raw text, then builds the document once in shared memory. A
 * JsonValue pairs a share of that document with a raw pointer to one node in it, so member() and
 * at() reach deeper without copying. Exceptions from parsing and dumping are caught here and
 * become an error text or an empty string.
 */
#include "engine/platform/Json.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

/// Deepest nesting of arrays and objects in the text (strings skipped); stops early once
/// past `limit`.
int nestingDepth(std::string_view text, int limit) {
    // Stray closers can take depth below zero, but the parser rejects such text anyway. With a
    // limit of 256, the 257th opening bracket in a row ends the scan.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // An escaped character can't close the string: in "a\"[" the bracket is still text and
            // isn't counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

std::string compact(const nlohmann::json& j) {
    try {
        // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one throws.
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

std::string_view jsonKindName(JsonKind kind) {
    switch (kind) {
        case JsonKind::Null: return "null";
        case JsonKind::Boolean: return "boolean";
        case JsonKind::Number: return "number";
        case JsonKind::String: return "string";
        case JsonKind::Array: return "array";
        case JsonKind::Object: return "object";
    }
    return "unknown";
}

JsonParse Json::parse(std::string_view text) {
    JsonParse out;
    if (nestingDepth(text, kMaxDepth) > kMaxDepth) {
        out.error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return out;
    }
    try {
        auto doc = std::make_shared<nlohmann::json>(nlohmann::json::parse(text.begin(), text.end()));
        // Taken before doc is moved from, which leaves it null.
        const nlohmann::json* root = doc.get();
        out.value = JsonValue(std::move(doc), root);
    } catch (const std::exception& e) {
        out.error = e.what();
        if (out.error.empty()) out.error = "not JSON";
    }
    return out;
}

JsonKind JsonValue::kind() const {
    if (!node_) return JsonKind::Null;
    switch (node_->type()) {
        case nlohmann::json::value_t::boolean: return JsonKind::Boolean;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return JsonKind::Number;
        case nlohmann::json::value_t::string: return JsonKind::String;
        case nlohmann::json::value_t::array: return JsonKind::Array;
        case nlohmann::json::value_t::object: return JsonKind::Object;
        default: return JsonKind::Null;
    }
}

std::optional<JsonValue> JsonValue::member(std::string_view name) const {
    if (!node_ || !node_->is_object()) return std::nullopt;
    auto it = node_->find(name);
    if (it == node_->end()) return std::nullopt;
    // The node's address stays good because the new value shares doc_.
    return JsonValue(doc_, &*it);
}

std::optional<JsonValue> JsonValue::member(std::string_view name, JsonKind kind) const {
    auto m = member(name);
    if (!m || m->kind() != kind) return std::nullopt;
    return m;
}

std::size_t JsonValue::size() const {
    // nlohmann's own size() gives 1 for a string or number, so these are ruled out first.
    if (!node_ || !(node_->is_array() || node_->is_object())) return 0;
    return node_->size();
}

std::optional<JsonValue> JsonValue::at(std::size_t i) const {
    // The bounds test is needed because operator[] on a const array doesn't check the index.
    if (!node_ || !node_->is_array() || i >= node_->size()) return std::nullopt;
    return JsonValue(doc_, &(*node_)[i]);
}

std::optional<std::string> JsonValue::string() const {
    if (!node_ || !node_->is_string()) return std::nullopt;
    return node_->get_ref<const std::string&>();
}

std::optional<bool> JsonValue::boolean() const {
    if (!node_ || !node_->is_boolean()) return std::nullopt;
    return node_->get<bool>();
}

std::optional<double> JsonValue::number() const {
    if (!node_ || !node_->is_number()) return std::nullopt;
    // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
    return node_->get<double>();
}

std::optional<std::string> JsonValue::textForm() const {
    // A value without a node has kind Null and leaves here, so the dereferences below have a node.
    switch (kind()) {
        case JsonKind::Null: return std::nullopt;
        case JsonKind::String: return string();
        case JsonKind::Boolean: return *boolean() ? std::string("True") : std::string("False");
        default: return compact(*node_);
    }
}

std::string JsonValue::dump() const { return node_ ? compact(*node_) : std::string("null"); }

} // namespace engine
