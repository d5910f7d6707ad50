/*
 * Decides whether one text message may be acted on, and builds the messages to send. A single
 * table, built on first use and constant afterwards, gives each kind its wire name, its sending
 * side and its fields with their limits. The check parses the text, finds the kind's row by name,
 * tests every field present against that row, then looks for required fields that are absent. The
 * lookups by name, sender and shape read the same table, so a new kind or field is added there and
 * the checks follow.
 */
#include "online/protocol.h"

#include <array>
#include <cmath>
#include <vector>

namespace online {

namespace {

using nlohmann::json;

// Int takes only values JSON holds as integers, while Number takes integers too: 90 and 90.0 both
// suit a Number, but only 90 suits an Int.
enum class Type { Int, Number, Bool, String, Row, Rows };
enum class Chars { Printable, Hex, Upper };

// One field a kind may carry: its type and its range (numbers: lo..hi; strings: lo..hi
// characters; rows: `width` numbers each, at most hi rows).
struct Field {
  const char* name;
  Type type;
  bool required;
  // Both ends are inclusive. Int, Number and String compare against lo and hi, Rows looks at hi
  // alone, and Row at neither.
  double lo = 0;
  double hi = 0;
  Chars chars = Chars::Printable;
  int width = 0;
};

struct KindShape {
  Kind kind;
  const char* name;
  From from;
  std::vector<Field> fields;
};

// Entries are positional, so Row and Rows fields spell out Chars::Printable merely to reach width.
// As an example of a range, handle's x takes 100 but refuses 100.5. A join's code is held only to
// printable text of 1 to 16 bytes, which leaves room for the spaces and dashes normalizeRoomCode
// drops, while the codes the server sends must be digits and capitals.
const std::vector<KindShape>& shapes() {
  // A static local is built once, and the table is const, so the pointers that shapeOf and check
  // take into it stay valid while messages are handled.
  static const std::vector<KindShape> table = {
      {Kind::Create, "create", From::Client,
       {{"team", Type::Int, false, 0, 20},
        {"opponentTeam", Type::Int, false, 0, 20},
        {"formation", Type::Int, false, 0, 4},
        {"opponentFormation", Type::Int, false, 0, 4},
        {"length", Type::Int, false, 0, 2},
        {"rules", Type::Int, false, 0, 1},
        {"quickTurns", Type::Bool, false}}},
      {Kind::Join, "join", From::Client,
       {{"code", Type::String, true, 1, kMaxCodeLength, Chars::Printable},
        {"token", Type::String, false, kTokenLength, kTokenLength, Chars::Hex}}},
      {Kind::Handle, "handle", From::Client, {{"x", Type::Number, true, -kMaxBoardCoordinate, kMaxBoardCoordinate}}},
      {Kind::Shoot, "shoot", From::Client, {}},
      {Kind::Shot, "shot", From::Client,
       {{"direction", Type::Number, true, -360, 360}, {"strength", Type::Number, true, 0, 1}}},
      {Kind::Pause, "pause", From::Client, {{"on", Type::Bool, true}}},
      {Kind::Leave, "leave", From::Client, {}},
      {Kind::Rematch, "rematch", From::Client, {}},
      {Kind::Room, "room", From::Server,
       {{"code", Type::String, true, 1, kMaxCodeLength, Chars::Upper},
        {"seat", Type::Int, true, 1, 2},
        {"token", Type::String, true, kTokenLength, kTokenLength, Chars::Hex}}},
      {Kind::Joined, "joined", From::Server,
       {{"code", Type::String, true, 1, kMaxCodeLength, Chars::Upper},
        {"seat", Type::Int, true, 1, 2},
        {"token", Type::String, false, kTokenLength, kTokenLength, Chars::Hex},
        {"resumed", Type::Bool, false},
        // The room's teams, seat 1's and seat 2's, so each seat's panels show the same flags.
        {"team1", Type::Int, false, 0, 20},
        {"team2", Type::Int, false, 0, 20},
        // The formation the room racks (seat 1's), so each seat colours the men as it does.
        {"formation", Type::Int, false, 0, 4},
        // The rules the room plays: 0 Points, 1 Classic.
        {"rules", Type::Int, false, 0, 1}}},
      {Kind::Board, "board", From::Server,
       {{"frame", Type::Int, true, 0, 1e12},
        {"settled", Type::Bool, true},
        {"pieces", Type::Rows, true, 0, kMaxPieces, Chars::Printable, 4},
        {"striker", Type::Row, true, 0, 0, Chars::Printable, 4}}},
      {Kind::Event, "event", From::Server,
       {{"what", Type::String, true, 1, 40},
        {"seat", Type::Int, false, 0, 2},
        {"points", Type::Int, false, -1000, 1000},
        {"text", Type::String, false, 0, kMaxTextLength}}},
      {Kind::Turn, "turn", From::Server,
       {{"seat", Type::Int, true, 1, 2},
        {"shot", Type::Int, true, 0, 1e9},
        {"score", Type::Row, true, 0, 0, Chars::Printable, 2},
        {"timeLeft", Type::Number, false, 0, 1e6},
        // Under the Classic rules, the board being played (its breaker plays white).
        {"board", Type::Int, false, 1, 1000}}},
      {Kind::Result, "result", From::Server,
       {{"score", Type::Row, true, 0, 0, Chars::Printable, 2},
        {"winner", Type::Int, true, 0, 2},
        {"endedBy", Type::String, true, 1, 40},
        {"line", Type::String, true, 1, kMaxTextLength}}},
      {Kind::Error, "error", From::Server,
       {{"code", Type::String, true, 1, 40}, {"text", Type::String, false, 0, kMaxTextLength}}},
  };
  return table;
}

const KindShape* shapeOf(Kind kind) {
  for (const KindShape& s : shapes())
    if (s.kind == kind) return &s;
  return nullptr;
}

bool finiteNumber(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool charsFit(const std::string& s, Chars chars) {
  for (const char c : s) {
    // A plain char may be signed, and bytes from 0x80 up would then be negative and fail the test
    // against 0x20. As unsigned they pass, so UTF-8 text beyond ASCII counts as printable.
    const auto b = static_cast<unsigned char>(c);
    switch (chars) {
      case Chars::Printable:
        if (b < 0x20 || b == 0x7f) return false;
        break;
      case Chars::Hex:
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        break;
      case Chars::Upper:
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
        break;
    }
  }
  return true;
}

bool rowFits(const json& row, int width) {
  if (!row.is_array() || row.size() != static_cast<size_t>(width)) return false;
  // This bound of 1e6 either way applies to each number in a row; the field's own lo and hi play
  // no part.
  for (const json& n : row)
    if (!finiteNumber(n) || std::fabs(n.get<double>()) > 1e6) return false;
  return true;
}

// Why `value` does not fit `field`, or empty when it does.
std::string misfit(const Field& field, const json& value) {
  const std::string name = field.name;
  switch (field.type) {
    case Type::Int: {
      // A whole number only: 2.0 is refused too, so no side has to guess what a fraction means.
      if (!value.is_number_integer()) return name + " must be a whole number";
      // The library keeps non-negative parsed integers as unsigned. Read as int64_t,
      // 18446744073709551615 would turn into -1 and pass the -1000 to 1000 range of an event's
      // points; as a double it is about 1.8e19 and is refused.
      const double d = value.is_number_unsigned() ? static_cast<double>(value.get<uint64_t>())
                                                  : static_cast<double>(value.get<int64_t>());
      if (d < field.lo || d > field.hi) return name + " is out of range";
      return {};
    }
    case Type::Number: {
      // The finite test comes first because a NaN compares false with both bounds and would pass
      // the range check.
      if (!finiteNumber(value)) return name + " must be a number";
      const double d = value.get<double>();
      if (d < field.lo || d > field.hi) return name + " is out of range";
      return {};
    }
    case Type::Bool:
      return value.is_boolean() ? std::string() : name + " must be true or false";
    case Type::String: {
      if (!value.is_string()) return name + " must be text";
      const std::string& s = value.get_ref<const std::string&>();
      // The size is in bytes, not letters: a limit of 200 holds only 100 characters of two UTF-8
      // bytes each.
      if (s.size() < field.lo || s.size() > field.hi) return name + " has the wrong length";
      if (!charsFit(s, field.chars)) return name + " has characters it may not have";
      return {};
    }
    case Type::Row:
      return rowFits(value, field.width) ? std::string() : name + " must be " + std::to_string(field.width) + " numbers";
    case Type::Rows: {
      // An empty list fits, since lo is not looked at here.
      if (!value.is_array() || value.size() > field.hi) return name + " must be a list of at most " +
                                                                std::to_string(static_cast<int>(field.hi)) + " rows";
      for (const json& row : value)
        if (!rowFits(row, field.width)) return name + " rows must be " + std::to_string(field.width) + " numbers";
      return {};
    }
  }
  return name + " has an unknown type";
}

}  // namespace

const char* kindName(Kind kind) {
  const KindShape* s = shapeOf(kind);
  return s != nullptr ? s->name : "?";
}

std::optional<Kind> kindFromName(std::string_view name) {
  for (const KindShape& s : shapes())
    if (name == s.name) return s.kind;
  return std::nullopt;
}

// The kind must have a row in the table, as each enumerator does; a new one needs its row before
// it is passed here.
From sender(Kind kind) { return shapeOf(kind)->from; }

Checked check(std::string_view text, From from) {
  Checked out;
  // Tested before parsing, so an oversized text costs no parse. Exactly kMaxMessageBytes still
  // passes.
  if (text.size() > kMaxMessageBytes) {
    out.error = "message too long";
    return out;
  }
  // No exceptions: a text that is not JSON comes back discarded.
  json body = json::parse(text.begin(), text.end(), nullptr, false);
  if (body.is_discarded()) {
    out.error = "not JSON";
    return out;
  }
  if (!body.is_object()) {
    out.error = "not an object";
    return out;
  }
  const auto v = body.find("v");
  // The integer test comes before get, and it also means that a version sent as 1.0 or as text is
  // refused.
  if (v == body.end() || !v->is_number_integer() || v->get<int64_t>() != kProtocolVersion) {
    out.error = "unsupported version";
    return out;
  }
  const auto k = body.find("kind");
  if (k == body.end() || !k->is_string()) {
    out.error = "no kind";
    return out;
  }
  const std::optional<Kind> kind = kindFromName(k->get_ref<const std::string&>());
  if (!kind || sender(*kind) != from) {
    out.error = "unknown kind";
    return out;
  }
  const KindShape& shape = *shapeOf(*kind);
  // An optional field may be left out but not sent as null: a null quickTurns is present, so
  // misfit refuses it.
  for (auto it = body.begin(); it != body.end(); ++it) {
    if (it.key() == "v" || it.key() == "kind") continue;
    const Field* field = nullptr;
    for (const Field& f : shape.fields)
      if (it.key() == f.name) field = &f;
    if (field == nullptr) {
      out.error = "unknown field";
      return out;
    }
    if (std::string why = misfit(*field, it.value()); !why.empty()) {
      out.error = why;
      return out;
    }
  }
  for (const Field& f : shape.fields) {
    if (f.required && !body.contains(f.name)) {
      out.error = std::string(f.name) + " is missing";
      return out;
    }
  }
  // v and k point into body, so neither may be used once it is moved; kind is a copy of its own.
  out.message = Message{*kind, std::move(body)};
  return out;
}

// Version and kind are written last, so they replace any the caller put in fields. Fields that are
// not an object are dropped, leaving a message of just those two keys. Nothing is checked against
// the table here.
nlohmann::json make(Kind kind, nlohmann::json fields) {
  nlohmann::json m = fields.is_object() ? std::move(fields) : nlohmann::json::object();
  m["v"] = kProtocolVersion;
  m["kind"] = kindName(kind);
  return m;
}

// dump throws when a string is not valid UTF-8, so the text in a message must be valid before it
// gets here.
std::string encode(const nlohmann::json& message) { return message.dump(); }

}  // namespace online
