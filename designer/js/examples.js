// Example values: what a field is replaced with in "Show example values",
// realistic and editable, and kept in this browser with the layout. The
// defaults follow the browser's language where that is easy: the currency
// of its country, its decimal sign, and its order of day, month and year in
// the time stamp. The fields named for an order (dmyy, yymd) keep their own.

// The moment of the examples: a day that is not its month, so that the
// order shows.
const EXAMPLE_DAY = Date.UTC(2026, 11, 8, 12);
const EXAMPLE_TIME = '21:19:05';

// The currency of a country (its region code), for the countries where a
// shop's receipt is likeliest; the euro for the others.
const CURRENCIES = {
    US: 'USD', CA: 'CAD', MX: 'MXN', BR: 'BRL', AR: 'ARS', CL: 'CLP', CO: 'COP', PE: 'PEN',
    GB: 'GBP', IE: 'EUR', CH: 'CHF', LI: 'CHF', NO: 'NOK', SE: 'SEK', DK: 'DKK', IS: 'ISK',
    PL: 'PLN', CZ: 'CZK', HU: 'HUF', RO: 'RON', BG: 'BGN', RS: 'RSD', UA: 'UAH', RU: 'RUB', TR: 'TRY',
    IL: 'ILS', SA: 'SAR', AE: 'AED', EG: 'EGP', MA: 'MAD', DZ: 'DZD', TN: 'TND', JO: 'JOD', IQ: 'IQD',
    IR: 'IRR', PK: 'PKR', IN: 'INR', BD: 'BDT', LK: 'LKR', NP: 'NPR', TH: 'THB', LA: 'LAK', KH: 'KHR',
    MM: 'MMK', VN: 'VND', MY: 'MYR', SG: 'SGD', ID: 'IDR', PH: 'PHP', CN: 'CNY', HK: 'HKD', TW: 'TWD',
    JP: 'JPY', KR: 'KRW', AU: 'AUD', NZ: 'NZD', ZA: 'ZAR', NG: 'NGN', KE: 'KES', ET: 'ETB', GE: 'GEL',
    AM: 'AMD',
};

// Text as a receipt prints it: no direction marks, plain spaces.
function plainText(text) {
    return text.replace(/[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/g, '').replace(/[\u00A0\u202F]/g, ' ');
}

// The default example values for a language tag (en-US, he, th-TH ...).
function exampleDefaults(language) {
    let tag = 'en-US', region = 'US';
    try {
        const locale = new Intl.Locale(language || tag);
        tag = locale.toString();
        region = locale.maximize().region || '';
    } catch (e) {
        // a tag the browser does not know: English
    }
    const latin = {numberingSystem: 'latn'};
    const currency = CURRENCIES[region] || 'EUR';
    const money = new Intl.NumberFormat(tag, {...latin, style: 'currency', currency, currencyDisplay: 'narrowSymbol'});
    // the amounts in the currency's smallest units (4.30, or 430 yen)
    const scale = 10 ** (2 - money.resolvedOptions().maximumFractionDigits);
    const amount = (v) => plainText(money.format(v * scale));
    // the bare number as the amount has it (its decimal sign, no grouping)
    const number = (v) => money.formatToParts(v * scale).filter((p) => /^(integer|decimal|fraction)$/.test(p.type))
        .map((p) => p.value).join('');
    const day = new Intl.DateTimeFormat(tag, {...latin, calendar: 'gregory', timeZone: 'UTC', year: 'numeric',
                                              month: '2-digit', day: '2-digit'});
    return {
        charge_time_stamp: plainText(day.format(EXAMPLE_DAY)) + ' ' + EXAMPLE_TIME,
        charge_time_dmyy_hms: '08.12.2026 ' + EXAMPLE_TIME, charge_time_yymd_hms: '2026.12.08 ' + EXAMPLE_TIME,
        charge_time_dmyy: '08.12.2026', charge_time_yymd: '2026.12.08', charge_time_hms: EXAMPLE_TIME,
        charge_value_sign: amount(-4.3), charge_value: number(4.3), charge_sign: '-',
        logged_user_name_login: 'Maria Schneider (mschneider)', logged_user_name: 'Maria Schneider',
        logged_user_login: 'mschneider', logged_user_oldcredit: amount(25), cfg_hostname: 'till-2.cornershop.local',
        logged_user_currentcredit: amount(20.7), servercfg_receipt_text: 'Thank you for your visit',
        receipt_id: '000417',
    };
}

function exampleInputs() {
    return [...ui.exampleValues.querySelectorAll('input')];
}

// The values the shop changed, to keep: {field: value}.
function keptExamples() {
    const kept = {};
    for (const input of exampleInputs())
        if (input.value !== input.defaultValue)
            kept[input.dataset.field] = input.value;
    return kept;
}

function restoreExamples(kept) {
    if (!kept || typeof kept !== 'object')
        return;
    for (const input of exampleInputs())
        if (typeof kept[input.dataset.field] === 'string')
            input.value = kept[input.dataset.field];
}
