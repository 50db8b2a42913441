#include "platform/store/registry.h"

#include <optional>

#include <QDir>

namespace qv::platform {

namespace {

const QStringList kRunKey = {QStringLiteral("Software"), QStringLiteral("Microsoft"),
                             QStringLiteral("Windows"), QStringLiteral("CurrentVersion"),
                             QStringLiteral("Run")};

// The components of a key path; nothing when the path is malformed.
std::optional<QStringList> splitPath(QStringView path) {
    // Only one leading backslash is dropped; a second one leaves an empty component, which is
    // refused below.
    if (path.startsWith(u'\\')) {
        path = path.mid(1);
    }
    QStringList parts;
    // An empty path, or a lone backslash, names the root and yields zero components. Without this
    // return, split would produce one empty part and the root would count as malformed.
    if (path.isEmpty()) {
        return parts;
    }
    for (QStringView part : path.split(u'\\')) {
        if (part.isEmpty() || !HiveDocument::canHoldName(part.toString())) {
            return std::nullopt;
        }
        parts += part.toString();
    }
    return parts;
}

bool isRunKey(const QStringList& parts) {
    // Only the exact key matches: a subkey of Run has six components and goes to the hive. Equal
    // sizes also keep the indexing below in range.
    if (parts.size() != kRunKey.size()) {
        return false;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].compare(kRunKey[i], Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

Registry::Directories Registry::productionDirectories(const QProcessEnvironment& env) {
    QString base = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    // A relative setting counts as unset: with XDG_CONFIG_HOME=conf and HOME=/home/u, the
    // autostart directory is /home/u/.config/autostart.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        QString home = env.value(QStringLiteral("HOME"));
        if (home.isEmpty()) {
            home = QDir::homePath();
        }
        base = home + QStringLiteral("/.config");
    }
    return {base + QStringLiteral("/Quorvalent"), base + QStringLiteral("/autostart")};
}

Registry::Registry(const Directories& dirs, UnreadableHiveHandler onUnreadable)
    : hive_(dirs.config, std::move(onUnreadable)), autostart_(dirs.autostart) {}

void Registry::setBeforeReplaceHook(BeforeReplaceHook hook) {
    // The hive gets a copy before the member takes the original by move; in the other order the
    // hive would receive a moved-from hook.
    hive_.setBeforeReplaceHook(hook);
    beforeReplace_ = std::move(hook);
}

RegStatus Registry::openKey(QStringView path, RegKey& key) {
    key.close();
    const auto parts = splitPath(path);
    if (!parts) {
        return RegStatus::InvalidName;
    }
    if (isRunKey(*parts)) {
        key.kind_ = RegKey::Kind::Run;
        return RegStatus::Ok;
    }
    auto doc = std::make_shared<HiveDocument>();
    const RegStatus status = hive_.load(*doc);
    if (status != RegStatus::Ok) {
        return status;
    }
    if (!doc->hasKey(*parts)) {
        return RegStatus::NotFound;
    }
    key.kind_ = RegKey::Kind::Hive;
    key.path_ = *parts;
    key.read_ = std::move(doc);
    return RegStatus::Ok;
}

RegStatus Registry::createKey(QStringView path, RegKey& key) {
    key.close();
    const auto parts = splitPath(path);
    if (!parts) {
        return RegStatus::InvalidName;
    }
    if (isRunKey(*parts)) {
        key.kind_ = RegKey::Kind::Run;
        return RegStatus::Ok;
    }
    const RegStatus status = hive_.update([&](HiveDocument& doc, bool& changed) {
        changed = doc.addKey(*parts);
        return RegStatus::Ok;
    });
    // The handle opens only once the update has succeeded; otherwise it stays closed.
    if (status == RegStatus::Ok) {
        key.kind_ = RegKey::Kind::Hive;
        key.path_ = *parts;
    }
    return status;
}

RegStatus Registry::queryValue(const RegKey& key, const QString& name, RegValue& value) {
    if (!key.isOpen()) {
        return RegStatus::InvalidName;
    }
    if (key.isRunKey()) {
        return autostart_.query(name, value);
    }
    HiveDocument loaded;
    if (!key.read_) {
        const RegStatus status = hive_.load(loaded);
        if (status != RegStatus::Ok) {
            return status;
        }
    }
    const HiveDocument& doc = key.read_ ? *key.read_ : loaded;
    const auto found = doc.value(key.path(), name);
    if (!found) {
        return RegStatus::NotFound;
    }
    value = *found;
    return RegStatus::Ok;
}

RegStatus Registry::setValue(const RegKey& key, const QString& name, const RegValue& value) {
    if (!key.isOpen() || !HiveDocument::canHoldName(name)) {
        return RegStatus::InvalidName;
    }
    if (key.isRunKey()) {
        return autostart_.set(name, value, beforeReplace_);
    }
    if (value.type == RegType::Other) {
        return RegStatus::InvalidData;
    }
    const RegStatus status = hive_.update([&](HiveDocument& doc, bool& changed) {
        // Writing what is already there leaves the file alone.
        changed = doc.value(key.path(), name) != value;
        if (changed) {
            doc.setValue(key.path(), name, value);
        }
        return RegStatus::Ok;
    });
    if (status == RegStatus::Ok && key.read_) {
        key.read_->setValue(key.path(), name, value);
    }
    return status;
}

RegStatus Registry::deleteValue(const RegKey& key, const QString& name) {
    if (!key.isOpen()) {
        return RegStatus::InvalidName;
    }
    if (key.isRunKey()) {
        return autostart_.remove(name);
    }
    const RegStatus status = hive_.update([&](HiveDocument& doc, bool& changed) {
        changed = doc.removeValue(key.path(), name);
        return RegStatus::Ok;
    });
    if (status == RegStatus::Ok && key.read_) {
        key.read_->removeValue(key.path(), name);
    }
    return status;
}

RegStatus Registry::createKeyWithValues(QStringView path, const std::vector<NamedValue>& values,
                                        size_t& failedAt,
                                        const std::vector<NamedValue>& ifUnreadable) {
    failedAt = 0;
    const auto parts = splitPath(path);
    if (!parts) {
        return RegStatus::InvalidName;
    }
    // Every value is checked before anything is written.
    const auto check = [&](const std::vector<NamedValue>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& [name, value] = list[i];
            if (!HiveDocument::canHoldName(name)) {
                failedAt = i;
                return RegStatus::InvalidName;
            }
            if (value.type == RegType::Other ||
                (isRunKey(*parts) && value.type == RegType::Dword)) {
                failedAt = i;
                return RegStatus::InvalidData;
            }
        }
        return RegStatus::Ok;
    };
    if (const RegStatus checked = check(values); checked != RegStatus::Ok) {
        return checked;
    }
    if (isRunKey(*parts)) {
        // The autostart directory holds one file a value: no single replacement.
        RegKey key;
        key.kind_ = RegKey::Kind::Run;
        for (size_t i = 0; i < values.size(); ++i) {
            const RegStatus status = setValue(key, values[i].first, values[i].second);
            if (status != RegStatus::Ok) {
                failedAt = i;
                return status;
            }
        }
        return RegStatus::Ok;
    }
    const uint64_t movedBefore = hive_.movedAsideCount();
    return hive_.update([&](HiveDocument& doc, bool& changed) {
        const bool unreadable = hive_.movedAsideCount() != movedBefore && !ifUnreadable.empty();
        const std::vector<NamedValue>& written = unreadable ? ifUnreadable : values;
        if (unreadable) {
            if (const RegStatus checked = check(written); checked != RegStatus::Ok) {
                return checked;
            }
        }
        changed = doc.addKey(*parts);
        bool named = false;
        for (size_t i = 0; i < written.size(); ++i) {
            const auto& [name, value] = written[i];
            // A value already there keeps its line as it is (a hand edit's spacing).
            if (doc.value(*parts, name) != value) {
                doc.setValue(*parts, name, value);
                changed = true;
                if (!named) {
                    failedAt = i;  // named should the write fail
                    named = true;
                }
            }
        }
        return RegStatus::Ok;
    });
}

}  // namespace qv::platform
