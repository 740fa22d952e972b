#include "uia/vocabulary.h"

namespace hdb::uia {

const std::map<int, std::string> kTypes = {
    {50000, "Button"},      {50002, "CheckBox"}, {50003, "ComboBox"},   {50004, "Edit"},
    {50005, "Hyperlink"},   {50007, "ListItem"}, {50011, "MenuItem"},   {50013, "RadioButton"},
    {50019, "TabItem"},     {50020, "Text"},     {50024, "TreeItem"},   {50029, "DataItem"},
    {50031, "SplitButton"}, {50034, "Header"},   {50035, "HeaderItem"},
};

const std::set<std::string, std::less<>> kValueTypes = {"Edit", "ComboBox", "DataItem"};

const std::set<int> kClickableTypes = {50000, 50011, 50031};

const std::array<std::string_view, 6> kAddressPrefixes = {
    "address:", "địa chỉ:", "adresse:", "adresse :", "dirección:", "indirizzo:",
};

}  // namespace hdb::uia
