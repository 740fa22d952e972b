#include "core/types.h"

namespace hdb::server {

Type Type::choice(std::vector<std::string> allowed) {
    Type t(Form::Choice);
    t.choices_ = std::move(allowed);
    return t;
}

Type Type::list_of(Type item) {
    Type t(Form::List);
    t.inner_ = std::make_shared<const Type>(std::move(item));
    return t;
}

Type Type::or_null(Type inner) {
    Type t(Form::OrNull);
    t.inner_ = std::make_shared<const Type>(std::move(inner));
    return t;
}

bool Type::integers_only() const {
    switch (form_) {
        case Form::Integer:
            return true;
        case Form::List:
        case Form::OrNull:
            return inner_->integers_only();
        default:
            return false;
    }
}

}  // namespace hdb::server
