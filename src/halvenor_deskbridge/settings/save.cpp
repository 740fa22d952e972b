// Settings::save: the whole record through a new file beside settings.json
// and one replace step, under a lock that keeps two processes' saves apart.
#include "json/write.h"
#include "platform/files.h"
#include "settings/errors.h"
#include "settings/home.h"
#include "settings/settings.h"
#include "stored_file.h"

namespace hdb::settings {

namespace {

// A save takes milliseconds; a lock held longer belongs to a stuck writer.
constexpr double kLockSeconds = 5.0;

// Each field as the file holds it: lists one element a line, a folder
// rule as an object with path then mode, an absent list as null.
template <typename Plain>
json::Value stored(const Plain& value) {
    return json::Value(value);
}

json::Value stored(const std::vector<std::string>& items) {
    json::Array list;
    for (const auto& item : items) {
        list.emplace_back(item);
    }
    return list;
}

json::Value stored(const std::optional<std::vector<std::string>>& items) {
    return items ? stored(*items) : json::Value();
}

json::Value stored(const std::vector<FolderRule>& rules) {
    json::Array list;
    for (const auto& rule : rules) {
        json::Object o;
        o.set("path", rule.path);
        o.set("mode", rule.mode);
        list.emplace_back(std::move(o));
    }
    return list;
}

json::Value to_json(const Settings& s) {
    json::Object o;
#define HDB_STORE_FIELD(type, name, initial, scope, rule) o.set(#name, stored(s.name));
    HDB_SETTINGS_FIELDS(HDB_STORE_FIELD)
#undef HDB_STORE_FIELD
    return o;
}

// A settings file that exists but cannot be read, or holds no settings,
// still carries the user's choices: it is never written over. The user
// fixes or removes it (a copy is kept for that, see damaged.h).
void refuse_damaged() {
    const FileState state = read_stored(settings_file()).state;
    if (state == FileState::Damaged || state == FileState::Unreadable) {
        throw FileError("Không ghi đè tệp cài đặt " + settings_file() +
                        " vì tệp đang hỏng hoặc không đọc được (để không mất cài đặt trong đó). "
                        "Hãy sửa tệp đó hoặc xoá nó rồi lưu lại.");
    }
}

// Writes the record while the caller holds the save lock.
void write_locked(const Settings& s) {
    const std::string text = json::write_indented(to_json(s), 2, "\r\n");
    refuse_damaged();
    // Never through whatever already has a name beside it: a link planted
    // there would have the record written over another file.
    if (!platform::replace_file(settings_file(), text)) {
        throw FileError("Không ghi được tệp " + settings_file());
    }
}

class SaveLock {
  public:
    SaveLock() : lock_(settings_file(), kLockSeconds) {
        if (!lock_.locked()) {
            throw FileError("Không khoá được tệp cài đặt để ghi: " + settings_file());
        }
    }

  private:
    platform::FileLock lock_;
};

}  // namespace

void Settings::save() const {
    ensure_home();
    const SaveLock lock;
    write_locked(*this);
}

Settings Settings::update(const std::function<void(Settings&)>& change) {
    ensure_home();
    const SaveLock lock;
    // What the file holds now, read whatever its look-up tells: the change
    // is saved over it.
    Settings s = load_anew().record;
    change(s);
    write_locked(s);
    return s;
}

}  // namespace hdb::settings
