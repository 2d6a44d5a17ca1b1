#pragma once

#include "sales/contacts/CDavSession.h"
#include "sales/contacts/VCardText.h"

#include <string>
#include <vector>

// A card of the address book as the exchange of accounts reads it: where it lies, its version,
// and its properties.
struct CDavContact
{
    CDavResource resource;
    std::vector<VTextProperty> properties;

    void Attach(const CDavResource& card)
    {
        resource = card;
        properties = ParseVText(card.strData);
    }
    // The first property of that name whose parameters carry every word given ("WORK", "FAX"),
    // and none of the words refused; null when there is none.
    const VTextProperty* Find(const std::string& name, const std::vector<std::string>& with = {},
                              const std::vector<std::string>& without = {}) const
    {
        for (const VTextProperty& property : properties)
        {
            if (property.name != name)
                continue;
            bool bFits = true;
            for (const std::string& word : with)
                bFits = bFits && property.params.find(word) != std::string::npos;
            for (const std::string& word : without)
                bFits = bFits && property.params.find(word) == std::string::npos;
            if (bFits)
                return &property;
        }
        return nullptr;
    }
    std::string Value(const std::string& name) const
    {
        const VTextProperty* property = Find(name);
        return property ? property->value : std::string();
    }
    // The company: the first component of ORG.
    std::string Company() const
    {
        const VTextProperty* org = Find("ORG");
        return org ? SplitVTextComponents(org->value)[0] : std::string();
    }
};
