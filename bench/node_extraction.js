// SPDX-License-Identifier: MIT
// The Taobao item page extraction written in JavaScript with the same patterns, run by Node's
// V8 over the same page as bench_patterns' pageValues benchmark, which starts this script and
// sets its own time beside the time printed here.
//
//   node node_extraction.js <page file, UTF-8> <endpoint prefix> <iterations>
//
// Prints one JSON line: {"usPerPage": mean processor time of one whole extraction, "values":
// {...}}.
'use strict';

const fs = require('fs');

function firstCapture(pattern, text) {
    const match = pattern.exec(text);
    return match && match[1] !== undefined ? match[1] : '';
}

function allCaptures(pattern, text) {
    const found = [];
    for (const match of text.matchAll(pattern))
        found.push(match[1] !== undefined ? match[1] : '');
    return found;
}

// Characters of code 32 or below at both ends, and no-break spaces where asked.
function trimBlanks(text, noBreakToo) {
    const blank = (c) => c <= 32 || (noBreakToo && c === 0xa0);
    let begin = 0;
    let end = text.length;
    while (begin < end && blank(text.charCodeAt(begin)))
        ++begin;
    while (end > begin && blank(text.charCodeAt(end - 1)))
        --end;
    return text.slice(begin, end);
}

const kNamed = {nbsp: '\u00a0', amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", yen: '\u00a5'};

function decodeEntities(text) {
    return text.replace(/&(#[xX]?[0-9a-fA-F]+|[a-zA-Z]+);/g, (whole, body) => {
        if (body[0] !== '#') {
            const named = kNamed[body.toLowerCase()];
            return named === undefined ? whole : named;
        }
        const hex = body[1] === 'x' || body[1] === 'X';
        const code = parseInt(body.slice(hex ? 2 : 1), hex ? 16 : 10);
        if (!(code > 0 && code <= 0x10ffff) || (code >= 0xd800 && code <= 0xdfff))
            return whole;
        return String.fromCodePoint(code);
    });
}

// Comma text: entries quoted when they hold a quote, a comma or a character of code 1 to 32.
function commaText(list) {
    if (list.length === 0)
        return '';
    if (list.length === 1 && list[0] === '')
        return '""';
    return list
        .map((entry) => (/[",\x01-\x20]/.test(entry) ? '"' + entry.replace(/"/g, '""') + '"' : entry))
        .join(',');
}

function withScheme(address, head) {
    if (!address.startsWith('//'))
        return address;
    const colon = head.indexOf(':');
    return (colon > 0 ? head.slice(0, colon + 1) : 'http:') + address;
}

function category(page) {
    const notice = page.indexOf('tb-notice');
    const heading = page.indexOf('tb-detail-hd');
    if (notice >= 0 && heading >= 0) {
        const area = heading < notice ? page.slice(heading + 1, notice + 1) : '';
        return commaText(allCaptures(/title="([^"]*)/gi, area));
    }
    const id = firstCapture(/data-catid="([^"]*)/, page);
    return id === '' ? null : id;
}

const isProtocol = (text) => text === 'https:' || text === 'http:';

function descriptionAddress(page, head) {
    let address = firstCapture(/g_config.dynamicScript\("([^"]*)/, page);
    if (address === '' || isProtocol(address)) {
        address = firstCapture(
            /(?:dynamicScript\(|descUrl\s*:)\s*(?:["']https:["']\s*===?\s*location\.protocol|location\.protocol\s*===?\s*["']https:["'])\s*\?\s*["']([^"']*)/,
            page);
        if (address === '')
            address = firstCapture(
                /(?:dynamicScript\(|descUrl\s*:)\s*(?:["']http:["']\s*===?\s*location\.protocol|location\.protocol\s*===?\s*["']http:["'])\s*\?\s*["'][^"']*["']\s*:\s*["']([^"']*)/,
                page);
        if (address === '')
            address = firstCapture(/descUrl\s*:\s*["']([^"']*)/, page);
        if (isProtocol(address))
            address = '';
    }
    return withScheme(address, head);
}

function propertyEntry(raw) {
    const text = decodeEntities(raw.replace(/<[^>]*>/g, ''));
    const ascii = text.indexOf(':');
    const wide = text.indexOf('\uff1a');
    const colon = ascii < 0 ? wide : wide < 0 ? ascii : Math.min(ascii, wide);
    if (colon < 0)
        return trimBlanks(text, true);
    return trimBlanks(text.slice(0, colon), true) + ':' + trimBlanks(text.slice(colon + 1), true);
}

function properties(page) {
    const start = page.indexOf('attributes-list">');
    if (start < 0)
        return [];
    const begin = start + 'attributes-list">'.length;
    const end = page.indexOf('</ul>', begin);
    if (end < 0)
        return [];
    const area = page.slice(begin, end);
    let raw = allCaptures(/<li(?:\s[^>]*)?>([\s\S]*?)(?=<\/li>|<li[\s>]|(?![\s\S]))/gi, area);
    if (raw.length === 0)
        raw = allCaptures(/">([^<]*)/gi, area);
    return raw.map(propertyEntry).filter((entry) => entry !== '');
}

function pageValues(page, head) {
    return {
        title: trimBlanks(firstCapture(/<title>([^-淘宝网<]*)/, page), false),
        category: category(page),
        price: trimBlanks(firstCapture(/<em class="tb-rmb-num">([^<]*)/, page), false),
        descriptionAddress: descriptionAddress(page, head),
        properties: properties(page),
    };
}

const [pageFile, head, iterationText] = process.argv.slice(2);
const page = fs.readFileSync(pageFile, 'utf8');
const iterations = Math.max(1, parseInt(iterationText, 10) || 1);
let values = null;
for (let i = 0; i < Math.min(50, iterations); ++i) // V8 compiles the hot code first
    values = pageValues(page, head);
const start = process.cpuUsage();
for (let i = 0; i < iterations; ++i)
    values = pageValues(page, head);
const used = process.cpuUsage(start);
console.log(JSON.stringify({usPerPage: (used.user + used.system) / iterations, values}));
