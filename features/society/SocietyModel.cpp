/*
 * Holds the society panel's state and speaks its wire protocol. Request methods pack little-endian
 * bodies with Body and pass them through send. send records the sub code so a later refusal can
 * reload the lists that the menus already changed. onMessage checks each reply's size, stores the
 * record in a field, caches society infos, updates both the global user and the room's own user,
 * and tells the view to refresh; most view calls wait until built() is true. societyButtonStates
 * and societyPageTitle derive button and title values from that state. The constructor calls
 * reset, and a quit reply calls it again.
 */
#include "features/society/SocietyModel.h"

#include "features/society/SocietyCatalogue.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "common/WireRead.h"
#include "common/tagUserData.h"

#include <cstring>
#include <utility>

namespace {

// Little-endian body writer; the host is little-endian like the wire.
class Body {
public:
    // raw copies the value's host bytes as they are, so the wire byte order depends on the host
    // being little-endian.
    Body& u32(uint32_t value) { return raw(&value, sizeof value); }
    Body& u8(uint8_t value) { return raw(&value, sizeof value); }
    // Always reserves units × 2 bytes, so each text is a fixed-width field: text(name, 11) adds 22
    // bytes whether the name is empty or long. storeBoundedText fills that space.
    Body& text(const std::u16string& value, size_t units)
    {
        const size_t at = _bytes.size();
        _bytes.resize(at + units * sizeof(char16_t));
        storeBoundedText(_bytes.data() + at, units, value);
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return _bytes; }

private:
    Body& raw(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        _bytes.insert(_bytes.end(), bytes, bytes + size);
        return *this;
    }
    std::vector<uint8_t> _bytes;
};

// Roles 4 and 5, and any higher value, count as managers; role 1 does not.
bool isManager(uint8_t role)
{
    return role > 3;
}

} // namespace

SocietyModel::SocietyModel()
{
    reset();
}

// Restores the defaults: rank page 1 of 50, challenge rule 7, exchange stage 255, and a match of 4
// players with rule 7 and day 6. It leaves _cache, _selectedSocietyId and _lastSentSub as they
// are.
void SocietyModel::reset()
{
    _currentSociety = {};
    _challengeOverview = {};
    _instituteDetail = {};
    _shownSocietyId = 0;
    _rankPage = 1;
    _rankPageSize = 50;
    _currentInstituteId = 0;
    _challengeRule = 7;
    _exchangeStage = {};
    _exchangeStage.stage = 255;
    _exchangeMatch = {};
    _exchangeMatch.players = 4;
    _exchangeMatch.rule = 7;
    _exchangeMatch.day = 6;
    // memset sets every byte of results to 4.
    std::memset(_exchangeMatch.results, 4, sizeof _exchangeMatch.results);
    _exchangeMatch.exchangeId = 0;
    _internalNotice.clear();
    _challengeApplyState = 0;
}

// Returns 0 when no global user info exists. ownSocietyId and ownRole follow the same rule, so a
// zero society id also covers that case.
uint32_t SocietyModel::ownUserId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

uint32_t SocietyModel::ownSocietyId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().societyId : 0;
}

// Returns true only for a player who is in a society and who receives either a quit reply or a
// MySociety reply of exact size that names another society, including id 0.
bool SocietyModel::leavesOwnSociety(uint16_t sub, const uint8_t* data, size_t size)
{
    const uint32_t own = ownSocietyId();
    if (own == 0) return false;
    if (sub == SocietySub::Quit) return true;
    return sub == SocietySub::MySociety && size == sizeof(tagMySocietyReply) &&
        readAt<tagMySocietyReply>(data).info.societyId != own;
}

uint8_t SocietyModel::ownRole()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().societyRole : 0;
}

bool SocietyModel::loadSocietyLevels()
{
    return loadSocietyLevelFile(_levelTablePath, _levelTable);
}

// The sub code is recorded even when no sender is set.
void SocietyModel::send(uint16_t sub, const std::vector<uint8_t>& body)
{
    _lastSentSub = sub;
    if (_sender) _sender(sub, body);
}

void SocietyModel::requestMySociety()
{
    send(SocietySub::MySociety, Body().u32(ownUserId()).bytes());
}
void SocietyModel::requestSocietyInfo(uint32_t societyId)
{
    send(SocietySub::SocietyInfo, Body().u32(societyId).bytes());
}

void SocietyModel::requestRanking()
{
    // The rank list is cleared before sending, so the reply's rows are added to an empty list.
    if (built()) _view->clearList(ISocietyView::List::rank);
    send(SocietySub::Ranking,
         Body().u32(static_cast<uint32_t>(_rankPage)).u32(static_cast<uint32_t>(_rankPageSize)).bytes());
}

void SocietyModel::requestRecruitBoard()
{
    send(SocietySub::RecruitBoard, {});
}

void SocietyModel::requestMemberList()
{
    if (built()) _view->clearList(ISocietyView::List::member);
    send(SocietySub::MemberList, Body().u32(ownSocietyId()).bytes());
}

void SocietyModel::requestApplyList()
{
    // No request is sent while the player is not in a society. The member and fund requests send
    // id 0 in that case.
    if (ownSocietyId() == 0) return;
    send(SocietySub::ApplyList, Body().u32(ownSocietyId()).bytes());
}

void SocietyModel::requestFundList()
{
    if (built()) _view->clearList(ISocietyView::List::fund);
    send(SocietySub::FundList, Body().u32(ownSocietyId()).bytes());
}

void SocietyModel::requestSearch(const std::u16string& keyword)
{
    send(SocietySub::Search, Body().text(keyword, 11).bytes());
}

void SocietyModel::requestCreate(const std::u16string& name, const std::u16string& declaration)
{
    // The body is 4 + 22 + 82 + 4 = 112 bytes: user id, name, declaration and a trailing zero
    // word.
    send(SocietySub::Create, Body().u32(ownUserId()).text(name, 11).text(declaration, 41).u32(0).bytes());
}

void SocietyModel::requestUpgrade()
{
    send(SocietySub::Upgrade, Body().u32(ownSocietyId()).u32(ownUserId()).bytes());
}

void SocietyModel::requestSetLogo(uint32_t logo)
{
    send(SocietySub::SetLogo, Body().u32(ownSocietyId()).u32(ownUserId()).u32(logo).bytes());
}

void SocietyModel::requestDeclaration(const std::u16string& text)
{
    send(SocietySub::Declaration, Body().u32(ownSocietyId()).u32(ownUserId()).text(text, 41).bytes());
}

void SocietyModel::requestNotice(const std::u16string& text)
{
    send(SocietySub::Notice, Body().u32(ownSocietyId()).u32(ownUserId()).text(text, 61).bytes());
}

void SocietyModel::requestRecruit(const std::u16string& text)
{
    send(SocietySub::Recruit, Body().u32(ownSocietyId()).u32(ownUserId()).text(text, 31).bytes());
}

void SocietyModel::requestTransferPresident(uint32_t memberId)
{
    send(SocietySub::TransferPresident, Body().u32(ownSocietyId()).u32(ownUserId()).u32(memberId).bytes());
}

void SocietyModel::requestTakeOverPresident(uint32_t memberId)
{
    // The member comes before the player here.
    send(SocietySub::TakeOverPresident, Body().u32(ownSocietyId()).u32(memberId).u32(ownUserId()).bytes());
}

void SocietyModel::requestSetRole(uint32_t memberId, uint8_t oldRole, uint8_t newRole)
{
    // Both the old role and the new role go on the wire as single bytes after the three ids.
    send(SocietySub::SetRole,
         Body().u32(ownSocietyId()).u32(ownUserId()).u32(memberId).u8(oldRole).u8(newRole).bytes());
}

void SocietyModel::requestExpel(uint32_t memberId)
{
    send(SocietySub::Expel, Body().u32(ownSocietyId()).u32(ownUserId()).u32(memberId).bytes());
}

void SocietyModel::requestJoin()
{
    send(SocietySub::Join, Body().u32(_currentSociety.societyId).u32(ownUserId()).bytes());
}

void SocietyModel::requestApprove(uint32_t applicantId)
{
    // The player comes first in the application answers.
    send(SocietySub::Approve, Body().u32(ownUserId()).u32(ownSocietyId()).u32(applicantId).bytes());
}

void SocietyModel::requestRefuse(uint32_t applicantId)
{
    send(SocietySub::Refuse, Body().u32(ownUserId()).u32(ownSocietyId()).u32(applicantId).bytes());
}

void SocietyModel::requestQuit()
{
    send(SocietySub::Quit, Body().u32(ownSocietyId()).u32(ownUserId()).bytes());
}

void SocietyModel::requestSetMatchBoard(uint32_t memberId, uint8_t board)
{
    send(SocietySub::SetMatchBoard, Body().u32(ownSocietyId()).u32(ownUserId()).u32(memberId).u8(board).bytes());
}

void SocietyModel::requestDonate(uint32_t amount)
{
    send(SocietySub::Donate, Body().u32(ownSocietyId()).u32(ownUserId()).u32(amount).bytes());
}

void SocietyModel::requestChallengeOverview()
{
    send(SocietySub::ChallengeOverview, {});
}
void SocietyModel::requestInstituteDetail(uint32_t instituteId)
{
    send(SocietySub::InstituteDetail, Body().u32(instituteId).bytes());
}

void SocietyModel::requestApplyChallenge(uint8_t rule)
{
    send(SocietySub::ApplyChallenge, Body().u32(ownSocietyId()).u32(ownUserId()).u8(rule).bytes());
}

void SocietyModel::requestChallengeApplications()
{
    send(SocietySub::ChallengeApplications, {});
}
void SocietyModel::requestExchangeList()
{
    send(SocietySub::ExchangeList, {});
}
void SocietyModel::requestExchangeDetail(uint32_t exchangeId)
{
    send(SocietySub::ExchangeDetail, Body().u32(exchangeId).bytes());
}

// The body is 19 bytes built from the current _exchangeMatch: three u32 ids, three bytes for day,
// players and rule, then the u32 flags.
void SocietyModel::requestSendInvite()
{
    const tagExchangeMatch& m = _exchangeMatch;
    send(SocietySub::SendInvite,
         Body()
             .u32(ownUserId())
             .u32(ownSocietyId())
             .u32(m.invitedId)
             .u8(m.day)
             .u8(m.players)
             .u8(m.rule)
             .u32(m.flags)
             .bytes());
}

// Unlike the invite, this starts with the exchange id and carries no society id.
void SocietyModel::requestAnswerInvite()
{
    const tagExchangeMatch& m = _exchangeMatch;
    send(SocietySub::AnswerInvite,
         Body().u32(m.exchangeId).u32(ownUserId()).u8(m.day).u8(m.players).u8(m.rule).u32(m.flags).bytes());
}

// Accept and refuse share one layout and differ only in the sub code.
void SocietyModel::requestAcceptInvite()
{
    send(SocietySub::AcceptInvite,
         Body().u32(ownUserId()).u32(_exchangeMatch.invitingId).u32(ownSocietyId()).u8(_exchangeMatch.day).bytes());
}

void SocietyModel::requestRefuseInvite()
{
    send(SocietySub::RefuseInvite,
         Body().u32(ownUserId()).u32(_exchangeMatch.invitingId).u32(ownSocietyId()).u8(_exchangeMatch.day).bytes());
}

// Replaces the entry with the same society id, or appends one. The search is linear, and entries
// are never removed here. It also makes this society the selected one.
void SocietyModel::cacheSocietyInfo(const tagSocietyInfo& info)
{
    _selectedSocietyId = info.societyId;
    bool replaced = false;
    for (tagSocietyInfo& entry : _cache) {
        if (entry.societyId == info.societyId) {
            entry = info;
            replaced = true;
            break;
        }
    }
    if (!replaced) _cache.push_back(info);
    // The information column reads the cache when the view refreshes.
}

// The returned pointer points into _cache's vector, so a later append in cacheSocietyInfo can
// invalidate it; don't keep it across messages.
const tagSocietyInfo* SocietyModel::findCached(uint32_t societyId) const
{
    for (const tagSocietyInfo& entry : _cache) {
        if (entry.societyId == societyId) return &entry;
    }
    return nullptr;
}

// Writes the id, the name (bounded to 11 units) and the role both to the global user and to the
// room's own user, so both stay the same.
void SocietyModel::setOwnSociety(uint32_t id, const std::u16string& name, uint8_t role)
{
    if (CGlobalUserInfo::instance) {
        tagGlobalUserData& user = CGlobalUserInfo::instance->user();
        user.societyId = id;
        storeBoundedText(user.societyName, 11, name);
        user.societyRole = role;
    }
    if (tagUserData* own = _view ? _view->roomOwnUser() : nullptr) {
        own->societyId = id;
        storeBoundedText(own->societyName, 11, name);
        own->societyRole = role;
    }
}

void SocietyModel::spendSilver(uint32_t amount)
{
    // A stale or wrong reply may name more than the balance: stop at 0.
    if (CGlobalUserInfo::instance) {
        uint32_t& silver = CGlobalUserInfo::instance->user().silver;
        // For example, silver 30 and amount 50 give 0 rather than a wrapped unsigned value.
        silver = silver > amount ? silver - amount : 0;
    }
    if (tagUserData* own = _view ? _view->roomOwnUser() : nullptr) {
        own->silver = own->silver > amount ? own->silver - amount : 0;
    }
    if (_view) _view->showSilverSpent(amount);
}

void SocietyModel::switchNode(ISocietyView::Node node)
{
    if (built()) _view->showNode(node);
}

// A body that is not a whole number of records is refused with false. With the view unbuilt, the
// data is dropped but still reported as handled. An empty body passes the size check, so
// clearFirst may still empty the list. recordSize must be non-zero. Example: 196 bytes with
// 98-byte records give 2 rows; 100 bytes give false.
bool SocietyModel::appendRecords(ISocietyView::List list, const uint8_t* data, size_t size, size_t recordSize,
                                 bool clearFirst)
{
    if (size % recordSize != 0) return false;
    if (!built()) return true;
    if (clearFirst) _view->clearList(list);
    _view->appendRows(list, data, size, recordSize);
    return true;
}

// Returns false only for a body of the wrong size; unknown sub codes count as handled. A null body
// becomes an empty one pointing at kEmpty, so no read touches a null pointer.
bool SocietyModel::onMessage(uint16_t sub, const uint8_t* data, size_t size)
{
    if (!data) size = 0;
    static const uint8_t kEmpty[1] = {0};
    if (!data) data = kEmpty;
    using List = ISocietyView::List;
    using Node = ISocietyView::Node;

    switch (sub) {
    case SocietySub::MySociety: {
        if (size != sizeof(tagMySocietyReply)) return false;
        const auto reply = readAt<tagMySocietyReply>(data);
        // A society id of 0 means the player belongs to no society.
        if (reply.info.societyId != 0) {
            _internalNotice = fieldText(reply, offsetof(tagMySocietyReply, notice), 61);
            _challengeApplyState = reply.applyState;
            cacheSocietyInfo(reply.info);
            _currentSociety = reply.info;
            setOwnSociety(reply.info.societyId, fieldText(reply.info, offsetof(tagSocietyInfo, name), 11), reply.role);
        } else {
            // currentSociety stays: it may be another society being looked at.
            setOwnSociety(0, u"", 0);
            _internalNotice.clear();
        }
        // Set after either branch, so it becomes 0 when the player has left.
        _shownSocietyId = ownSocietyId();
        if (built()) _view->refreshView();
        return true;
    }
    case SocietySub::SocietyInfo: {
        if (size != sizeof(tagSocietyInfo)) return false;
        const auto info = readAt<tagSocietyInfo>(data);
        cacheSocietyInfo(info);
        _currentSociety = info;
        _selectedSocietyId = _shownSocietyId = info.societyId;
        if (built()) _view->refreshView();
        // Dereferencing instance without a check holds up because ownSocietyId() is non-zero only
        // when instance exists, and this branch needs a non-zero match.
        if (info.societyId != 0 && info.societyId == ownSocietyId()) {
            const std::u16string name = fieldText(info, offsetof(tagSocietyInfo, name), 11);
            storeBoundedText(CGlobalUserInfo::instance->user().societyName, 11, name);
            if (tagUserData* own = _view ? _view->roomOwnUser() : nullptr) storeBoundedText(own->societyName, 11, name);
        }
        return true;
    }
    case SocietySub::Ranking: {
        // Records are 47 bytes each. Rows whose u32 at byte 35 is zero are not shown.
        constexpr size_t kRankItem = 47;
        if (size % kRankItem != 0) return false;
        if (!built()) return true;
        for (size_t at = 0; at < size; at += kRankItem) {
            if (readAt<uint32_t>(data + at + 35) != 0) _view->appendRow(List::rank, data + at, kRankItem);
        }
        return true;
    }
    // The list is cleared only for a non-empty reply, so an empty reply leaves the old rows;
    // search results work the same way.
    case SocietySub::RecruitBoard: return appendRecords(List::recruit, data, size, 98, size > 0);
    case SocietySub::MemberList:
        // The list is not cleared here: requestMemberList clears it before sending, so several
        // packets add up until MemberListEnd switches the node.
        if (size < 70) return false;
        return appendRecords(List::member, data, size, 70, false);
    case SocietySub::MemberListEnd:
        switchNode(Node::member);
        if (built()) _view->requestOnlineMembers();
        return true;
    case SocietySub::ApplyList:
        // This list is cleared even for an empty reply, so having no applications shows as an
        // empty list.
        if (!appendRecords(List::apply, data, size, 99, true)) return false;
        switchNode(Node::apply);
        return true;
    case SocietySub::FundList:
        if (!appendRecords(List::fund, data, size, 153, true)) return false;
        switchNode(Node::fund);
        return true;
    case SocietySub::SocietyName: {
        if (size != sizeof(tagSocietyNameRecord)) return false;
        const auto record = readAt<tagSocietyNameRecord>(data);
        const std::u16string name = fieldText(record, offsetof(tagSocietyNameRecord, name), 11);
        // The name goes to ResourceManager, which the name lookups read, and then the exchange
        // detail and the view are redrawn.
        ResourceManager::getInstance()->setSocietyName(record.societyId, name);
        if (built()) {
            _view->updateExchangeName(record.societyId, name);
            _view->refreshView();
        }
        return true;
    }
    case SocietySub::SearchResults: return appendRecords(List::search, data, size, 36, size > 0);
    case SocietySub::SearchEmpty:
        if (built()) _view->showToast(u"没有搜索到相关棋社！");
        return true;
    case SocietySub::Create: {
        if (size != sizeof(tagSocietyInfo)) return false;
        const auto info = readAt<tagSocietyInfo>(data);
        if (_view) _view->showMessage(u"新棋社建立成功！");
        _currentSociety = info;
        cacheSocietyInfo(info);
        // The founder gets role 5, and kFoundingCost is taken from the balance.
        setOwnSociety(info.societyId, fieldText(info, offsetof(tagSocietyInfo, name), 11), 5);
        spendSilver(kFoundingCost);
        _selectedSocietyId = info.societyId;
        if (built()) _view->showPage(1);
        return true;
    }
    case SocietySub::Upgrade:
    case SocietySub::Renamed: {
        // The 4-byte body is a society id, which is requested again for fresh info; only an
        // upgrade also refreshes right away.
        if (size != 4) return false;
        if (_view) _view->showMessage(sub == SocietySub::Upgrade ? u"棋社升级成功！" : u"棋社更名成功！");
        _shownSocietyId = readAt<uint32_t>(data);
        if (_shownSocietyId != 0) requestSocietyInfo(_shownSocietyId);
        if (sub == SocietySub::Upgrade && built()) _view->refreshView();
        return true;
    }
    case SocietySub::Recruit:
        if (built()) _view->showToast(u"发布招募成功！");
        return true;
    case SocietySub::TakeOverPresident:
        if (_view) _view->showMessage(u"接替社长职位成功！");
        requestMySociety();
        requestMemberList();
        return true;
    case SocietySub::Approve:
        if (_view) _view->showMessage(u"批准成功！");
        requestApplyList();
        return true;
    case SocietySub::Refuse: requestApplyList(); return true;
    // The own society is cleared before the panel is hidden and the state is reset.
    case SocietySub::Quit:
        if (_view) _view->showMessage(u"您退出了棋社！");
        setOwnSociety(0, u"", 0);
        if (built()) _view->hidePanel();
        reset();
        if (_view) _view->playSound(45);
        return true;
    case SocietySub::RoleSet:
        if (_view) _view->showMessage(u"权限设置成功！");
        return true;
    case SocietySub::Donate: {
        if (size != 4) return false;
        spendSilver(readAt<uint32_t>(data));
        if (_view) _view->showMessage(u"捐献成功！");
        requestMySociety();
        // The fund list is reloaded only while it is on screen.
        if (built() && _view->isFundListVisible()) requestFundList();
        return true;
    }
    case SocietySub::ChallengeOverview:
        if (size != sizeof(tagChallengeOverview)) return false;
        _challengeOverview = readAt<tagChallengeOverview>(data);
        if (built()) _view->refreshView();
        return true;
    case SocietySub::InstituteDetail:
        if (size != sizeof(tagInstituteChallenge)) return false;
        _instituteDetail = readAt<tagInstituteChallenge>(data);
        _currentInstituteId = _instituteDetail.instituteId;
        _challengeRule = _instituteDetail.rule;
        if (built()) _view->refreshView();
        return true;
    case SocietySub::ApplyChallenge:
        if (built()) _view->showToast(u"操作成功！");
        return true;
    case SocietySub::ChallengeApplications:
        // An empty body passes. The popup opens before the rows are added, and appendRecords'
        // result is not checked because the size was checked above.
        if (size % 38 != 0) return false;
        if (!built()) return true;
        _view->showApplicationsPopup();
        appendRecords(List::challengeApplications, data, size, 38, true);
        _view->refreshView();
        return true;
    case SocietySub::ExchangeStage:
        if (size != sizeof(tagExchangeStage)) return false;
        _exchangeStage = readAt<tagExchangeStage>(data);
        if (built()) _view->refreshView();
        return true;
    case SocietySub::ExchangeList:
        // Unlike the other lists, an empty exchange list is refused.
        if (size < 23 || size % 23 != 0) return false;
        if (!built()) return true;
        appendRecords(List::exchange, data, size, 23, true);
        _view->refreshView();
        return true;
    case SocietySub::ExchangeDetail:
        if (size != sizeof(tagExchangeMatch)) return false;
        _exchangeMatch = readAt<tagExchangeMatch>(data);
        if (built()) {
            _view->showExchangeDetail();
            _view->refreshView();
        }
        return true;
    case SocietySub::Done:
        // Only the length is checked; the body's content is not read.
        if (size < 8) return false;
        if (built()) _view->showToast(u"操作成功！");
        if (ownSocietyId() != 0) {
            _shownSocietyId = ownSocietyId();
            requestMySociety();
        }
        return true;
    case SocietySub::Refused: {
        if (size < 4) return false;
        // The text runs to the end of the body; an odd last byte is no unit.
        std::u16string text = boundedText(data + 4, (size - 4) / sizeof(char16_t));
        if (text.empty()) text = u"操作失败";
        if (_view) _view->showMessage(text);
        // The member menus change their rows before sending; a refusal reloads them.
        if (_lastSentSub == SocietySub::SetMatchBoard || _lastSentSub == SocietySub::TransferPresident ||
            _lastSentSub == SocietySub::SetRole) {
            requestMemberList();
        } else if (_lastSentSub == SocietySub::ApplyChallenge) {
            requestChallengeOverview();
        }
        return true;
    }
    default: return true;
    }
}

// With no society, the my-society layout is hidden, join shows only while some society is shown,
// and challenge is hidden. In a society, invite-exchange needs stage 1, a manager, and a shown
// society other than the player's own. Apply state 1 is enabled only for managers, states 2 and 3
// only change the title, and unknown states keep the button as it is.
SocietyButtonStates societyButtonStates(uint8_t role, uint32_t ownSocietyId, uint32_t shownSocietyId,
                                        uint8_t exchangeStage, uint8_t challengeApplyState)
{
    using Show = SocietyButtonStates::Show;
    SocietyButtonStates states;
    if (ownSocietyId != 0) {
        states.buildVisible = true;
        // Hidden below the managers, role 0 included: pressing them refuses anyway.
        states.upgradeAndRecruit = isManager(role) ? Show::show : Show::hide;
        states.inviteExchangeVisible =
            exchangeStage == 1 && isManager(role) && shownSocietyId != 0 && shownSocietyId != ownSocietyId;
        switch (challengeApplyState) {
        case 1:
            states.applyChallenge = Show::show;
            states.applyChallengeTitle = u"申请挑战";
            states.applyChallengeEnabled = isManager(role);
            break;
        case 2:
            states.applyChallenge = Show::show;
            states.applyChallengeTitle = u"已申请";
            break;
        case 3:
            states.applyChallenge = Show::show;
            states.applyChallengeTitle = u"备赛中";
            break;
        case 0:
        case 4: states.applyChallenge = Show::hide; break;
        default: states.applyChallenge = Show::keep; break;
        }
    } else {
        states.mySocietyLayoutHidden = true;
        states.applyJoinVisible = shownSocietyId != 0;
        states.applyChallenge = Show::hide;
    }
    return states;
}

// Pages 1 to 4 have titles; any other page gets an empty title.
std::u16string societyPageTitle(int page)
{
    switch (page) {
    case 1: return u"我的棋社";
    case 2: return u"棋社排行";
    case 3: return u"棋院挑战赛";
    case 4: return u"棋社交流赛";
    default: return u"";
    }
}
