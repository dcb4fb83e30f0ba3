/*
 * Judges the size of the plaza messages the plaza reads itself. plazaSizeRule picks a rule by main
 * and sub command, falling back to Any so the panels judge their own messages. plazaPayloadFits
 * then checks a payload against that rule through a PayloadReader.
 */
#include "session/PlazaCatalogue.h"

#include "common/PayloadReader.h"

PlazaSizeRule plazaSizeRule(uint16_t mainCommand, uint16_t subCommand)
{
    switch (mainCommand) {
    case PlazaMain::Notice:
        if (subCommand == PlazaNoticeSub::Text) return {PlazaSizeRule::TextUnits};
        if (subCommand == PlazaNoticeSub::Canned) return {PlazaSizeRule::AtLeast, 3};
        break;
    case PlazaMain::User:
        if (subCommand == PlazaUserSub::CustomFace) return {PlazaSizeRule::Face};
        if (subCommand == PlazaUserSub::NoCustomFace) return {PlazaSizeRule::Exact, sizeof(uint32_t)};
        break;
    case PlazaMain::Arena:
        if (subCommand == PlazaArenaSub::State) return {PlazaSizeRule::Exact, plazawire::kArenaStateSize};
        break;
    default: break;
    }
    return {};
}

bool plazaPayloadFits(const PlazaSizeRule& rule, const uint8_t* payload, size_t size)
{
    const PayloadReader reader(payload, size);
    switch (rule.kind) {
    case PlazaSizeRule::Any: return true;
    case PlazaSizeRule::Exact: return reader.size() == rule.a;
    case PlazaSizeRule::AtLeast: return reader.size() >= rule.a;
    case PlazaSizeRule::TextUnits: {
        // The count includes its own unit.
        uint16_t units = 0;
        // A count of 5 needs exactly 10 bytes, the count's own two included.
        return reader.u16(0, units) && reader.size() == 2u * size_t(units);
    }
    case PlazaSizeRule::Face: {
        PlazaFaceHeader header{};
        // The length is bounded before the sum, so a length of 100 needs exactly 112 bytes in all.
        return reader.record(0, header) && header.length <= plazawire::kMaxFaceBytes &&
            sizeof header + size_t(header.length) == reader.size();
    }
    }
    // Reached only for a kind outside the enum.
    return false;
}
