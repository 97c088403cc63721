// A deliberately simple keyword "AI": it grounds drafts in the knowledge items whose words
// overlap the customer's words, and judges the draft the way the real assistant reports it
// (verdict, reasons, grounding with scores).
import { hasArabic, randomId } from './util.js';
import { answerOf } from './knowledge.js';

const STOPWORD_LIST = [
  // English
  'a', 'an', 'the', 'and', 'or', 'but', 'is', 'are', 'was', 'were', 'be', 'been', 'am', 'do',
  'does', 'did', 'i', 'you', 'we', 'they', 'he', 'she', 'it', 'my', 'your', 'our', 'their',
  'me', 'us', 'to', 'of', 'in', 'on', 'at', 'for', 'with', 'from', 'by', 'about', 'can',
  'could', 'would', 'will', 'shall', 'should', 'may', 'might', 'please', 'hi', 'hey', 'hello',
  'thanks', 'thank', 'what', 'when', 'where', 'which', 'who', 'how', 'much', 'many', 'is',
  'there', 'this', 'that', 'these', 'those', 'have', 'has', 'had', 'any', 'some', 'if', 'so',
  'just', 'want', 'like', 'need', 'get', 'know', 'tell', 'still', 'yes', 'no', 'not', 'ok',
  // Arabic
  'في', 'من', 'على', 'الى', 'إلى', 'عن', 'مع', 'هل', 'ما', 'ماذا', 'كم', 'متى', 'اين', 'أين',
  'كيف', 'هو', 'هي', 'انا', 'أنا', 'انت', 'أنت', 'نحن', 'لو', 'او', 'أو', 'و', 'يا', 'لي',
  'عندكم', 'عندك', 'ممكن', 'شكرا', 'مرحبا', 'السلام', 'عليكم', 'اريد', 'أريد', 'ابغى', 'هذا',
  'هذه', 'ذلك', 'تلك', 'لا', 'نعم', 'فيه', 'فى',
];

function normalizeArabic(word) {
  let w = word
    .replace(/[\u064B-\u065F\u0670\u0640]/g, '') // diacritics and tatweel
    .replace(/[أإآ]/g, 'ا')
    .replace(/ة/g, 'ه')
    .replace(/ى/g, 'ي');
  for (const prefix of ['وال', 'بال', 'فال', 'كال', 'لل', 'ال']) {
    if (w.startsWith(prefix) && w.length - prefix.length >= 3) {
      w = w.slice(prefix.length);
      break;
    }
  }
  return w;
}

const STOPWORDS = new Set(STOPWORD_LIST.flatMap((w) => [w, normalizeArabic(w)]));

function normalizeLatin(word) {
  if (word.length > 4 && word.endsWith('ies')) return word.slice(0, -3) + 'y';
  if (word.length > 3 && word.endsWith('s') && !word.endsWith('ss')) return word.slice(0, -1);
  return word;
}

export function tokenize(text) {
  const words = String(text ?? '').toLowerCase().normalize('NFKC').match(/[\p{L}\p{N}]+/gu) || [];
  const out = [];
  for (const raw of words) {
    if (STOPWORDS.has(raw)) continue;
    const w = hasArabic(raw) ? normalizeArabic(raw) : normalizeLatin(raw);
    if (w.length < 2 || STOPWORDS.has(w)) continue;
    out.push(w);
  }
  return out;
}

function flattenText(value, out = []) {
  if (value == null) return out;
  if (typeof value === 'string' || typeof value === 'number') out.push(String(value));
  else if (Array.isArray(value)) value.forEach((v) => flattenText(v, out));
  else if (typeof value === 'object') {
    for (const [k, v] of Object.entries(value)) if (k !== 'images' && k !== 'links') flattenText(v, out);
  }
  return out;
}

// Words that make a handoff rule fire, by its trigger.
const TRIGGER_WORDS = {
  angry: 'angry complaint complain unhappy terrible unacceptable refund disappointed زعلان شكوى',
  asks_human: 'human person manager agent staff someone مدير موظف شخص',
  sensitive: 'allergy allergic reaction pregnant pregnancy medical حساسية حامل',
  price_unclear: 'price unclear confusing',
};

/**
 * Word weights of one knowledge item (title and tags weigh more than the body), and the
 * item's own keywords (tags, and for handoff rules the words of their trigger).
 */
function itemIndex(item) {
  const weights = new Map();
  const keywords = new Set();
  const add = (text, weight, isKeyword = false) => {
    for (const t of tokenize(text)) {
      weights.set(t, Math.max(weights.get(t) ?? 0, weight));
      if (isKeyword) keywords.add(t);
    }
  };
  if (item.type === 'handoff_rule') add(TRIGGER_WORDS[item.structured?.trigger] || '', 2, true);
  add(flattenText(item.structured).join(' '), 1);
  add(item.content, 1);
  add((item.tags || []).join(' '), 2, true);
  add(item.title, 2);
  return { weights, keywords };
}

function matchWeight(token, weights) {
  const exact = weights.get(token);
  if (exact !== undefined) return exact;
  let best = 0;
  if (token.length >= 4) {
    for (const [w, weight] of weights) {
      if (w.length >= 4 && (w.startsWith(token) || token.startsWith(w))) {
        best = Math.max(best, weight * 0.8);
      }
    }
  }
  return best;
}

export const MIN_SCORE = 0.25;
export const STRONG_SCORE = 0.6;
export const GROUNDED_SCORE = 0.4;

const round2 = (x) => Math.round(x * 100) / 100;

/** Scores every active item against the text; best first. */
export function retrieve(knowledge, text) {
  const query = [...new Set(tokenize(text))];
  if (query.length === 0) return [];
  const scored = [];
  for (const item of knowledge) {
    if (item.status !== 'active') continue;
    const { weights, keywords } = itemIndex(item);
    let sum = 0;
    let keywordHits = 0;
    for (const t of query) {
      sum += matchWeight(t, weights);
      if (keywords.has(t)) keywordHits++;
    }
    // Filler words in a long question should not drown the words that matter.
    const score = Math.min(1, sum / (2 * Math.min(query.length, 3)));
    if (score >= MIN_SCORE) scored.push({ item, score: round2(score), keywordHits });
  }
  scored.sort((a, b) => b.score - a.score);
  return scored;
}

const HANDOFF_TEXT = {
  en: 'Thanks for your message — I’m passing this to a member of our team, who will get back to you shortly.',
  ar: 'شكراً لرسالتك — سأحوّل طلبك إلى أحد أعضاء فريقنا وسيتواصل معك قريباً.',
};

const DIGITS = /\d+(?:[.,]\d+)?/g;

/**
 * Drafts a reply to `text` from the knowledge base. Returns null when nothing matched, the way
 * the service stays silent instead of guessing.
 */
export function draftReply(knowledge, text, { now = Date.now() } = {}) {
  const language = hasArabic(text) ? 'ar' : 'en';
  const matches = retrieve(knowledge, text);
  const grounding = matches.filter((m) => m.item.type !== 'handoff_rule');
  // A handoff rule fires on any of its own keywords, however long the message is.
  let handoff = matches.find((m) => m.item.type === 'handoff_rule' && m.keywordHits > 0);
  if (!handoff && grounding.length === 0) {
    const rule = knowledge.find((k) => k.type === 'handoff_rule' && k.status === 'active'
      && k.structured?.trigger === 'no_knowledge');
    if (!rule) return null;
    handoff = { item: rule, score: 0 };
  }
  // Prefer an item written in the customer's language when scores are close.
  grounding.sort((a, b) => {
    const la = a.item.language === language || a.item.language === 'both' ? 0.05 : 0;
    const lb = b.item.language === language || b.item.language === 'both' ? 0.05 : 0;
    return b.score + lb - (a.score + la);
  });
  const used = handoff ? [handoff] : grounding.slice(0, 3);
  const topScore = used.length ? Math.max(...used.map((m) => m.score)) : 0;
  const strongMatch = !handoff && topScore >= STRONG_SCORE;
  const grounded = !handoff && topScore >= GROUNDED_SCORE;

  let reply;
  const reasons = [];
  let verdict;
  if (handoff) {
    reply = HANDOFF_TEXT[language];
    reasons.push(`handoff_rule:${handoff.item.title}`);
    verdict = 'handoff';
  } else {
    reply = answerOf(used[0].item);
    if (!strongMatch) reasons.push('low_retrieval_score');
    if (!grounded) reasons.push('ungrounded');
    const known = new Set(
      knowledge.flatMap((k) => `${k.title} ${k.content} ${flattenText(k.structured).join(' ')}`.match(DIGITS) || []),
    );
    const numbers = reply.match(DIGITS) || [];
    if (numbers.some((n) => !known.has(n))) reasons.push('unverified_number');
    verdict = reasons.length ? 'weak' : 'strong';
  }

  return {
    text: reply,
    language,
    grounded,
    knowledgeItemsUsed: used.map((m) => ({ id: m.item._id, title: m.item.title, score: m.score })),
    topScore,
    strongMatch,
    safety: { verdict, reasons },
    aiRequestId: randomId('air_', 8),
    messageId: randomId('msg_', 8),
    model: 'sandbox-keyword-1',
    createdAt: new Date(now).toISOString(),
  };
}
