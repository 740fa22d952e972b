#include "core/validate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/parse.h"
#include "json/write.h"

namespace hdb::server {
namespace {

struct Case {
    const char* name;
    Type type;
    const char* input;     // JSON
    const char* expected;  // JSON of the converted value, or the failure kind
};

std::string outcome(const Type& t, const json::Value& v) {
    Checked c = validate(t, v);
    if (auto* f = std::get_if<Failure>(&c)) {
        return f->kind;
    }
    return json::write_compact(std::get<json::Value>(c));
}

TEST(Validate, ConvertsLenientlyOrNamesTheKind) {
    const Type strokes = Type::list_of(Type::list_of(Type::list_of(Type::integer())));
    const Case cases[] = {
        {"int", Type::integer(), "5", "5"},
        {"int from text", Type::integer(), "\" 12 \"", "12"},
        {"int from whole float", Type::integer(), "3.0", "3"},
        {"int from fraction", Type::integer(), "3.5", "int_from_float"},
        {"int from bad text", Type::integer(), "\"abc\"", "int_parsing"},
        {"int beyond 64 bits", Type::integer(), "123456789012345678901234", "int_parsing"},
        {"int from huge float", Type::integer(), "1e300", "int_parsing"},
        {"int from text beyond range", Type::integer(), "\"99999999999999999999\"", "int_parsing"},
        {"int from bool", Type::integer(), "true", "int_type"},
        {"int from list", Type::integer(), "[1]", "int_type"},
        {"number from int", Type::number(), "2", "2.0"},
        {"number from text", Type::number(), "\"1.5\"", "1.5"},
        {"number from bad text", Type::number(), "\"fast\"", "float_parsing"},
        {"number from inf text", Type::number(), "\"inf\"", "float_parsing"},
        {"number from null", Type::number(), "null", "float_type"},
        {"bool from text", Type::boolean(), "\"Yes\"", "true"},
        {"bool from 0", Type::boolean(), "0", "false"},
        {"bool from 2", Type::boolean(), "2", "bool_parsing"},
        {"bool from bad text", Type::boolean(), "\"maybe\"", "bool_parsing"},
        {"bool from object", Type::boolean(), "{}", "bool_type"},
        {"text", Type::text(), "\"chữ\"", "\"chữ\""},
        {"text from number", Type::text(), "5", "string_type"},
        {"choice", Type::choice({"left", "right"}), "\"left\"", "\"left\""},
        {"choice wrong case", Type::choice({"left", "right"}), "\"Left\"", "literal_error"},
        {"choice from number", Type::choice({"left", "right"}), "1", "literal_error"},
        {"list", Type::list_of(Type::text()), "[\"a\",\"b\"]", "[\"a\",\"b\"]"},
        {"list from text", Type::list_of(Type::text()), "\"a\"", "list_type"},
        {"list element kind", Type::list_of(Type::integer()), "[1,\"x\"]", "int_parsing"},
        {"nested lists", strokes, "[[[1,2],[\"3\",4]]]", "[[[1,2],[3,4]]]"},
        {"object", Type::object(), "{\"a\":1}", "{\"a\":1}"},
        {"object from list", Type::object(), "[]", "dict_type"},
        {"or null takes null", Type::or_null(Type::integer()), "null", "null"},
        {"or null reports inner", Type::or_null(Type::integer()), "\"x\"", "int_parsing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.type, json::parse(c.input)), c.expected) << c.name;
    }
}

TEST(Validate, NonFiniteNumbersAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(outcome(Type::integer(), json::Value(inf)), "int_parsing");
    EXPECT_EQ(outcome(Type::integer(), json::Value(std::nan(""))), "int_parsing");
    EXPECT_EQ(outcome(Type::number(), json::Value(-inf)), "float_parsing");
}

TEST(Validate, LiteralErrorListsTheAllowedValues) {
    auto f = std::get<Failure>(validate(Type::choice({"left", "right", "middle"}), "top"));
    EXPECT_EQ(f.expected, "'left', 'right' or 'middle'");
    f = std::get<Failure>(validate(Type::choice({"pc"}), "x"));
    EXPECT_EQ(f.expected, "'pc'");
}

}  // namespace
}  // namespace hdb::server
