/*
 * Checks a received payload's size against the rule the catalogue gives its message.
 */
#include "screens/table/TableCatalogue.h"

#include "screens/table/TablePayload.h"

bool tablePayloadFits(const TableSizeRule& rule, const uint8_t* payload, size_t size)
{
    const TablePayload reader(payload, size);
    switch (rule.kind) {
    case TableSizeRule::Any: return true;
    case TableSizeRule::Exact: return size == rule.a;
    case TableSizeRule::AtLeast: return size >= rule.a;
    case TableSizeRule::AtLeastEven: return size >= rule.a && size % 2 == 0;
    // A zero record size is refused rather than used as a divisor. With a 2 and b 28, sizes 2, 30
    // and 58 fit.
    case TableSizeRule::Records: return size >= rule.a && rule.b != 0 && (size - rule.a) % rule.b == 0;
    case TableSizeRule::OddAtLeast: return size >= rule.a && size % 2 == 1;
    case TableSizeRule::TextUnits: {
        uint16_t units = 0;
        // With a 2 and a count of 5 at offset b, only size 12 fits.
        return size >= rule.a && reader.u16(rule.b, units) && size == size_t(rule.a) + 2 * size_t(units);
    }
    case TableSizeRule::SystemText: {
        uint16_t first = 0;
        uint16_t second = 0;
        return size > rule.a && reader.u16(6, first) && reader.u16(10, second) &&
            size == size_t(rule.a) + 2 * (size_t(first) + size_t(second));
    }
    }
    return false;
}
