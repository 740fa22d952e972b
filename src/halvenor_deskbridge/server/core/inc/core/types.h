#pragma once
// Declared parameter types of the action handlers. The tool's arguments are
// converted to these types before a handler runs, so a handler reads its
// values without checking their kind again.
#include <memory>
#include <string>
#include <vector>

namespace hdb::server {

class Type {
  public:
    enum class Form { Text, Integer, Number, Boolean, Choice, List, Object, OrNull };

    static Type text() { return Type(Form::Text); }
    static Type integer() { return Type(Form::Integer); }
    static Type number() { return Type(Form::Number); }
    static Type boolean() { return Type(Form::Boolean); }
    static Type object() { return Type(Form::Object); }
    // One of the listed texts, exact case.
    static Type choice(std::vector<std::string> allowed);
    static Type list_of(Type item);
    static Type or_null(Type inner);

    Form form() const { return form_; }
    const std::vector<std::string>& choices() const { return choices_; }
    // The element type of a list, the inner type of T-or-null.
    const Type& inner() const { return *inner_; }

    // Whether the type holds integers and no floating-point numbers at any
    // depth of lists and nulls: such values have their floats rounded first.
    bool integers_only() const;

  private:
    explicit Type(Form form) : form_(form) {}

    Form form_;
    std::vector<std::string> choices_;
    std::shared_ptr<const Type> inner_;
};

}  // namespace hdb::server
