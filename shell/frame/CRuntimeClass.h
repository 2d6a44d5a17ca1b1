#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

// Classes that can be created by name, one registry per base class: documents, frames and
// views. A window kind registers its classes once at start-up (its area's registration
// function); a document template names the three classes it binds and finds them here. A name
// that nobody registered creates nothing.
template <class Base>
class CRuntimeClass
{
public:
    using Factory = std::function<std::unique_ptr<Base>()>;

    static void Register(const std::string& className, Factory factory) { Factories()[className] = std::move(factory); }
    template <class Derived>
    static void Register(const std::string& className)
    {
        Register(className, [] { return std::unique_ptr<Base>(std::make_unique<Derived>()); });
    }
    static void Unregister(const std::string& className) { Factories().erase(className); }
    static bool IsRegistered(const std::string& className) { return Factories().count(className) != 0; }
    static std::unique_ptr<Base> CreateObject(const std::string& className)
    {
        const auto found = Factories().find(className);
        return found == Factories().end() ? nullptr : found->second();
    }

private:
    static std::map<std::string, Factory>& Factories()
    {
        static std::map<std::string, Factory> factories;
        return factories;
    }
};
