#pragma once

#include <QString>

#include <stdexcept>

namespace Forms {

// Anything that stops a form from being created: its layout is missing, malformed or names
// something that does not exist.
class EFormError : public std::runtime_error
{
public:
    explicit EFormError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The form class has no layout resource while RequireDerivedFormResource is set.
class EResNotFound : public EFormError
{
public:
    using EFormError::EFormError;
};

} // namespace Forms
