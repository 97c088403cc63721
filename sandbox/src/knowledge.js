// Knowledge items: the service derives each item's title and content from its structured
// fields, so the AI and the lists always agree with what the form sent.
import { hasArabic } from './util.js';

export const KNOWLEDGE_TYPES = [
  'business_info', 'product', 'faq', 'policy', 'example_reply', 'offer', 'handoff_rule',
];

export const SUBJECT_LABELS = {
  address: 'Address', branches: 'Branches', hours: 'Working hours', contact: 'Contact',
  parking: 'Parking', visit_policy: 'Visit policy',
};
export const POLICY_LABELS = {
  refund: 'Refund', cancellation: 'Cancellation', booking: 'Booking', warranty: 'Warranty',
  payment: 'Payment', delivery: 'Delivery',
};
export const TRIGGER_LABELS = {
  angry: 'Customer is angry', asks_human: 'Customer asks for a human', sensitive: 'Sensitive topic',
  price_unclear: 'Price is unclear', no_knowledge: 'No matching knowledge',
};

export const KNOWLEDGE_CAP = 500;

const str = (v) => (v == null ? '' : typeof v === 'string' ? v.trim() : String(v));
const join = (parts, sep) => parts.filter((p) => p && p.trim()).join(sep);

export function deriveTitleContent(type, structured, language) {
  const s = structured || {};
  const ar = language === 'ar' || (language !== 'en' && hasArabic(JSON.stringify(s)));
  switch (type) {
    case 'business_info':
      return { title: SUBJECT_LABELS[s.subject] || str(s.subject) || 'Business info', content: str(s.value) };
    case 'product': {
      const name = str(s.name);
      const price = join([str(s.price), str(s.currency)], ' ');
      const parts = [];
      if (str(s.description)) parts.push(str(s.description));
      if (price) parts.push(ar ? `السعر: ${price}` : `Price: ${price}`);
      if (str(s.duration)) parts.push(ar ? `المدة: ${str(s.duration)}` : `Duration: ${str(s.duration)}`);
      if (s.availability === 'unavailable') parts.push(ar ? 'غير متوفر حالياً' : 'Currently unavailable');
      if (str(s.conditions)) parts.push(str(s.conditions));
      return { title: name || 'Product', content: join(parts, ar ? '. ' : '. ') + (parts.length ? '.' : '') };
    }
    case 'faq':
      return { title: str(s.question) || 'FAQ', content: str(s.answer) };
    case 'policy':
      return {
        title: `${POLICY_LABELS[s.policyType] || str(s.policyType) || 'General'} policy`,
        content: str(s.text),
      };
    case 'example_reply':
      return { title: str(s.customerQuestion) || 'Example reply', content: str(s.idealReply) };
    case 'offer': {
      const dates = join([str(s.startDate), str(s.endDate)], ' – ');
      return {
        title: str(s.offerName) || 'Offer',
        content: join([str(s.description), dates && (ar ? `من ${dates}` : `Valid ${dates}`), str(s.terms), str(s.eligibility)], '. '),
      };
    }
    case 'handoff_rule':
      return {
        title: TRIGGER_LABELS[s.trigger] || str(s.trigger) || 'Handoff rule',
        content: join([str(s.action), str(s.note)], '. '),
      };
    default:
      return { title: 'Item', content: '' };
  }
}

/** The answer the AI gives from an item. */
export function answerOf(item) {
  const s = item.structured || {};
  if (item.type === 'faq' && str(s.answer)) return str(s.answer);
  if (item.type === 'example_reply' && str(s.idealReply)) return str(s.idealReply);
  if (item.type === 'product') {
    const ar = item.language === 'ar';
    const name = str(s.name) || item.title;
    if (s.availability === 'unavailable') {
      return ar ? `نعتذر، ${name} غير متوفر حالياً.` : `Sorry, ${name} isn’t available at the moment.`;
    }
    const price = join([str(s.price), str(s.currency)], ' ');
    if (ar) {
      return join([`${name}${str(s.description) ? ` — ${str(s.description)}` : ''}`,
        price && `السعر ${price}`, str(s.duration) && `المدة حوالي ${str(s.duration)}`], '، ') + '.';
    }
    return join([`${name}${str(s.description) ? ` — ${str(s.description)}` : ''}`,
      price && `the price is ${price}`, str(s.duration) && `it takes about ${str(s.duration)}`], ', ') + '.';
  }
  return str(item.content) || str(item.title);
}

export function imageUrl(base, key) {
  return `${base}/media/knowledge/${encodeURIComponent(key)}`;
}

export function serializeItem(item, base) {
  const images = Array.isArray(item.structured?.images) ? item.structured.images : [];
  return {
    _id: item._id,
    type: item.type,
    title: item.title,
    content: item.content,
    language: item.language,
    category: item.category,
    tags: item.tags,
    priority: item.priority,
    status: item.status,
    structured: item.structured,
    imageUrls: images.map((k) => imageUrl(base, k)),
    updatedAt: item.updatedAt,
  };
}

export function knowledgeSummary(items) {
  const counts = {};
  for (const t of KNOWLEDGE_TYPES) counts[t] = { active: 0, disabled: 0 };
  for (const item of items) {
    const c = counts[item.type] || (counts[item.type] = { active: 0, disabled: 0 });
    if (item.status === 'active') c.active++;
    else c.disabled++;
  }
  return { total: items.length, cap: KNOWLEDGE_CAP, counts };
}

export const activeCount = (items) => items.filter((i) => i.status === 'active').length;
