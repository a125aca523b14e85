#pragma once

#include <QString>

// The author's addresses shown in the About box and opened by the donation
// buttons. Placeholders of our own, kept together so they change in one place.
namespace ContactAddresses {

inline const QString mailAddress = QStringLiteral("author@stompset.example.org");
inline const QString siteUrl = QStringLiteral("https://stompset.example.org/");
// The wallet service's page serves both the wallet and the bank card button.
inline const QString walletDonationUrl = QStringLiteral("https://wallet.example.org/to/stompset");
inline const QString payPalDonationUrl = QStringLiteral("https://pay.example.org/stompset");

} // namespace ContactAddresses
