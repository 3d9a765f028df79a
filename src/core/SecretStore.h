#pragma once

#include <string>

namespace zepora::core {

// A place for secrets outside the terminal's files (the desktop's key ring). The configuration uses it
// when one is given; the implementation lives above the core, where the desktop's services are reachable.
class SecretStore {
public:
    enum class Result { Ok, NotFound, Failed };

    virtual ~SecretStore() = default;

    // Reads the secret called `name` into `value`. On Failed, `error` says why.
    virtual Result readSecret(const std::string& name, std::string& value, std::string& error) = 0;
    // Stores (or replaces) the secret; false with `error` set on failure.
    virtual bool writeSecret(const std::string& name, const std::string& value, std::string& error) = 0;
    // Removes the secret; a secret that does not exist counts as removed.
    virtual bool removeSecret(const std::string& name, std::string& error) = 0;
};

} // namespace zepora::core
