#pragma once
// The pages of `all-contacts` (the linked number's contacts, searched and sorted on the
// service): the request and how an answer is read. The contacts screen and the command palette
// both search through it.

#include "api/api_service.h"
#include "model/contacts_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace contactpages {

// One page. Not a coroutine: the request takes its owner while it starts, inside the caller's
// guard.
[[nodiscard]] QCoro::Task<APIService::RawResponse>
requestPage(int page, int pageSize, QList<std::pair<QString, QString>> trailing);

struct PageRead {
    std::optional<QList<contacts::DataModel>> rows; // nothing when unreadable
    qint64 total = 0;
    QString error; // empty = read
};

// A list page: the answer must be an object whose "data" is a list of readable contacts.
[[nodiscard]] PageRead readPage(const APIService::RawResponse &raw);

} // namespace contactpages
