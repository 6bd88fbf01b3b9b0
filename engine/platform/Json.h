#pragma once
#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The kind of a JSON value; `true` and `false` are one kind, told apart by boolean().
enum class JsonKind { Null, Boolean, Number, String, Array, Object };

/// The name of a kind for log lines ("null", "boolean", ...).
std::string_view jsonKindName(JsonKind kind);

class JsonValue;
struct JsonParse;

/// Reads JSON text (on nlohmann-json) into read-only values. Nothing here throws: bad text
/// gives an error message, a missing member or a value of another kind reads as empty.
class Json {
public:
    /// Nesting deeper than this is refused (arrays and objects together).
    static constexpr int kMaxDepth = 256;
    /// Parses the whole text as one JSON value (surrounding white space allowed).
    static JsonParse parse(std::string_view text);
};

/// One value inside a parsed document; copies share the document. Cheap to copy.
class JsonValue {
public:
    JsonKind kind() const;
    bool isNull() const { return kind() == JsonKind::Null; }
    bool isObject() const { return kind() == JsonKind::Object; }
    bool isArray() const { return kind() == JsonKind::Array; }

    /// The member `name` of an object; empty when this is no object or has no such member.
    std::optional<JsonValue> member(std::string_view name) const;
    /// The member `name` only when it is of kind `kind`.
    std::optional<JsonValue> member(std::string_view name, JsonKind kind) const;
    /// Elements of an array, members' values of an object in their order, else none.
    std::size_t size() const;
    /// Element i of an array; empty when out of range or not an array.
    std::optional<JsonValue> at(std::size_t i) const;

    /// The text of a string value; empty for any other kind.
    std::optional<std::string> string() const;
    /// The value of true or false; empty for any other kind.
    std::optional<bool> boolean() const;
    /// A number as a double; empty for any other kind.
    std::optional<double> number() const;
    /// The value in text: a string as it is, true and false as "True" and "False", a number
    /// as written in JSON, an array or object as compact JSON; null has no text (empty).
    std::optional<std::string> textForm() const;
    /// Compact JSON of this value.
    std::string dump() const;

private:
    friend class Json;
    JsonValue(std::shared_ptr<const nlohmann::json> doc, const nlohmann::json* node)
        : doc_(std::move(doc)), node_(node) {}
    std::shared_ptr<const nlohmann::json> doc_;
    const nlohmann::json* node_ = nullptr;
};

/// The outcome of Json::parse: a value, or the reason there is none.
struct JsonParse {
    std::optional<JsonValue> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

} // namespace engine
