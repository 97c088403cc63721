// Demo contacts, WhatsApp groups and contact groups ("broadcast lists").
import { NAME_PARTS } from './conversations.js';

const { FIRST_EN, LAST_EN, FIRST_AR, LAST_AR } = NAME_PARTS;

function shortNameOf(name) {
  return String(name).trim().split(/\s+/)[0] || '';
}

/** Contacts as the linked number's address book holds them: the phone is under "username". */
export function demoContacts(conversations, count = 60) {
  const out = [];
  const seen = new Set();
  const add = (name, username) => {
    if (seen.has(username)) return;
    seen.add(username);
    out.push({ name, username, shortName: shortNameOf(name) });
  };
  for (const c of conversations) {
    if (c.channel !== 'whatsapp') continue;
    add(c.customerName, c.customerPhone.replace(/[^0-9]/g, ''));
  }
  // A few rows that exercise sorting and sectioning.
  add('  Ann  ', '971500000101');
  add('ümit Yılmaz', '905321234567');
  add('42 Club', '971500000142');
  add('Joanna Fox', '447700900456');
  add('', '971500000199');
  // An address-book entry without a phone: the service sends "0".
  add('Voicemail', '0');
  for (let i = 0; out.length < count; i++) {
    const arabic = i % 3 === 2;
    const name = arabic
      ? `${FIRST_AR[i % FIRST_AR.length]} ${LAST_AR[(i * 5) % LAST_AR.length]}`
      : `${FIRST_EN[i % FIRST_EN.length]} ${LAST_EN[(i * 3) % LAST_EN.length]}`;
    add(name, `9715${String(20000000 + i * 104729 % 79999999).padStart(8, '0')}`);
  }
  return out;
}

export function demoWaGroups() {
  const g = (user, name, participantsCount, plain = false) => ({
    id: plain ? `${user}@g.us` : { server: 'g.us', user, _serialized: `${user}@g.us` },
    name,
    participantsCount,
  });
  return [
    g('120363041234567890', 'Glow Salon VIP Clients', 48),
    g('120363041234567891', 'Bridal Season 2026', 23),
    g('120363041234567892', 'فريق الصالون', 9, true),
    g('120363041234567893', 'Nail Art Lovers', 112),
    g('120363041234567894', 'Staff rota', 12, true),
    // A group without a subject arrives without a name.
    { id: { server: 'g.us', user: '120363041234567895', _serialized: '120363041234567895@g.us' }, participantsCount: 3 },
  ];
}

/** Many WhatsApp groups for benchmarks and long lists: more than one page of 100. */
export function largeWaGroups(count) {
  const out = [];
  for (let i = 0; i < count; i++) {
    const user = String(120363050000000000n + BigInt(i));
    out.push({ id: i % 2 ? `${user}@g.us` : { server: 'g.us', user, _serialized: `${user}@g.us` }, name: `Group ${String(i + 1).padStart(3, '0')}`, participantsCount: 3 + (i % 40) });
  }
  return out;
}

export function demoContactGroups(contacts, isoAgo) {
  const phones = contacts.map((c) => c.username).filter((p) => p && p !== '0');
  const pick = (from, n) => phones.slice(from, from + n).map((p) => `+${p}`);
  const groups = [
    { name: 'VIP Clients', description: 'Top spenders — first to hear about offers', members: pick(0, 8) },
    { name: 'Bridal Packages', description: 'Brides-to-be and their parties', members: pick(8, 5) },
    { name: 'عملاء الصبغة', description: 'عملاء صبغة الشعر', members: pick(13, 6) },
    { name: 'Real Estate Customers', description: 'REAL estate office partners', members: pick(19, 1) },
    { name: 'New list', description: '', members: [] },
  ];
  return groups.map((grp, i) => ({
    _id: `cg_${String(i + 1).padStart(3, '0')}`,
    name: grp.name,
    description: grp.description,
    members: grp.members,
    createdAt: isoAgo({ days: 30 - i * 5 }),
  }));
}

/** The demo lists, then numbered ones up to `count` in all: three pages of lists for the pager. */
export function largeContactGroups(contacts, isoAgo, count) {
  const groups = demoContactGroups(contacts, isoAgo);
  const phones = contacts.map((c) => c.username).filter((p) => p && p !== '0');
  for (let i = groups.length; i < count; i++) {
    groups.push({
      _id: `cg_${String(i + 1).padStart(3, '0')}`,
      name: `Customers ${String(i + 1).padStart(3, '0')}`,
      description: i % 3 ? `Segment ${i % 7}` : '',
      members: phones.slice(i % 50, (i % 50) + (i % 4)).map((p) => `+${p}`),
      createdAt: isoAgo({ days: 40 + i }),
    });
  }
  return groups;
}

/** Many contacts for benchmarks. */
export function largeContacts(count) {
  const out = [];
  for (let i = 0; i < count; i++) {
    const arabic = i % 4 === 1;
    const name = arabic
      ? `${FIRST_AR[i % FIRST_AR.length]} ${LAST_AR[(i * 3) % LAST_AR.length]}`
      : `${FIRST_EN[i % FIRST_EN.length]} ${LAST_EN[(i * 7) % LAST_EN.length]} ${i}`;
    out.push({ name, username: `9715${String(30000000 + i * 7907 % 69999999).padStart(8, '0')}`, shortName: shortNameOf(name) });
  }
  return out;
}
