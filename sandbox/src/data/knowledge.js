// Demo knowledge base of a beauty salon, in English and Arabic.
import { deriveTitleContent } from '../knowledge.js';

const ITEMS = [
  { type: 'business_info', language: 'en', tags: ['hours', 'open', 'opening', 'today', 'time', 'close', 'closing'], category: 'General', priority: 5,
    structured: { subject: 'hours', value: 'We’re open Saturday to Thursday from 10:00 to 21:00 and on Friday from 14:00 to 21:00.' } },
  { type: 'business_info', language: 'en', tags: ['location', 'located', 'address', 'parking', 'directions', 'where', 'find', 'map'], category: 'General', priority: 5,
    structured: { subject: 'address', value: 'You’ll find us on Al Wasl Road, Jumeirah 1, Dubai — free parking behind the building.' } },
  { type: 'business_info', language: 'ar', tags: ['ساعات', 'الدوام', 'مفتوح', 'اليوم', 'الموقع', 'العنوان'], category: 'عام', priority: 5,
    structured: { subject: 'hours', value: 'نستقبلكم من السبت إلى الخميس من 10:00 حتى 21:00، ويوم الجمعة من 14:00 حتى 21:00، في شارع الوصل، جميرا 1، دبي.' } },
  { type: 'product', language: 'en', tags: ['colour', 'color', 'dye', 'hair', 'highlights', 'price', 'cost'], category: 'Hair', priority: 8,
    structured: { name: 'Hair colouring', description: 'full colour with a gloss finish; root touch-ups too', price: 'from 350', currency: 'AED', duration: '2 hours', availability: 'available', conditions: 'Patch test 48 hours before a first colour', links: ['https://glowsalon.example/colour'], images: ['kb/colour-1.png', 'kb/colour-2.png'] } },
  { type: 'product', language: 'ar', tags: ['صبغة', 'صبغه', 'لون', 'شعر', 'سعر', 'بكم'], category: 'الشعر', priority: 8,
    structured: { name: 'صبغة الشعر', description: 'صبغة كاملة مع لمعان نهائي', price: 'من 350', currency: 'درهم', duration: 'ساعتين', availability: 'available', conditions: '', links: [], images: ['kb/colour-ar.png'] } },
  { type: 'product', language: 'en', tags: ['haircut', 'cut', 'blowdry', 'blow', 'dry', 'styling', 'trim'], category: 'Hair', priority: 6,
    structured: { name: 'Haircut & blow-dry', description: 'wash, cut and blow-dry with a senior stylist', price: '180', currency: 'AED', duration: '50 min', availability: 'available', conditions: '', links: [], images: [] } },
  { type: 'product', language: 'en', tags: ['manicure', 'pedicure', 'nails', 'nail', 'gel', 'polish'], category: 'Nails', priority: 6,
    structured: { name: 'Manicure & pedicure', description: 'classic manicure or pedicure, gel polish on request', price: 'from 80', currency: 'AED', duration: '45 min', availability: 'available', conditions: 'Gel polish adds AED 50', links: [], images: [] } },
  { type: 'product', language: 'en', tags: ['keratin', 'smoothing', 'straightening', 'frizz'], category: 'Hair', priority: 4,
    structured: { name: 'Keratin smoothing', description: 'smoothing treatment for frizzy hair', price: 'from 600', currency: 'AED', duration: '3 hours', availability: 'unavailable', conditions: 'Back next month', links: [], images: [] } },
  { type: 'faq', language: 'en', tags: ['walk-in', 'walkin', 'appointment', 'book', 'booking', 'reservation'], category: 'Booking', priority: 4,
    structured: { question: 'Do you take walk-ins?', answer: 'We welcome walk-ins whenever a stylist is free, but booking ahead guarantees your slot. You can book right here on WhatsApp — just tell us the service and a time that suits you.', altQuestions: ['Can I come without an appointment?', 'Do I need to book?'] } },
  { type: 'faq', language: 'ar', tags: ['موعد', 'حجز', 'احجز', 'بدون'], category: 'الحجز', priority: 4,
    structured: { question: 'هل تستقبلون بدون موعد؟', answer: 'نرحب بالزيارات بدون موعد عند توفر مصففة، لكن الحجز المسبق يضمن موعدك. يمكنك الحجز هنا عبر واتساب — فقط أخبرينا بالخدمة والوقت المناسب لك.', altQuestions: ['هل أحتاج إلى حجز؟'] } },
  { type: 'policy', language: 'en', tags: ['cancel', 'cancellation', 'reschedule', 'change', 'no-show', 'late'], category: 'Policies', priority: 5,
    structured: { policyType: 'cancellation', text: 'You can cancel or reschedule for free up to 24 hours before your appointment. Later cancellations and no-shows are charged 50% of the service price.' } },
  { type: 'policy', language: 'en', tags: ['pay', 'payment', 'card', 'cash', 'gift', 'voucher'], category: 'Policies', priority: 3,
    structured: { policyType: 'payment', text: 'We accept cash, all major cards and Apple Pay. Gift cards can be used for any service.' } },
  { type: 'example_reply', language: 'en', tags: ['confirm', 'tomorrow'], category: 'Tone', priority: 2,
    structured: { customerQuestion: 'Can I come tomorrow at 4?', idealReply: 'Of course! You’re booked for tomorrow at 4 pm. See you then ✨', tone: 'friendly' } },
  { type: 'offer', language: 'en', tags: ['offer', 'offers', 'discount', 'promotion', 'promo', 'deal', 'sale'], category: 'Offers', priority: 7,
    structured: { offerName: 'Summer glow offer', description: '20% off all hair treatments for new customers', startDate: '2026-06-01', endDate: '2026-06-30', terms: 'Not valid with other offers', eligibility: 'New customers only' } },
  { type: 'offer', language: 'ar', tags: ['عرض', 'عروض', 'خصم', 'بروتين', 'كيراتين'], category: 'العروض', priority: 7,
    structured: { offerName: 'عرض البروتين', description: 'خصم 15٪ على جلسات البروتين طوال هذا الشهر', startDate: '', endDate: '', terms: '', eligibility: '' } },
  { type: 'offer', language: 'en', tags: ['winter', 'offer'], category: 'Offers', priority: 1, status: 'disabled',
    structured: { offerName: 'Winter offer', description: 'Buy two treatments, get a free blow-dry', startDate: '2025-12-01', endDate: '2026-02-28', terms: 'Ended', eligibility: '' } },
  { type: 'handoff_rule', language: 'both', tags: ['complaint', 'complain', 'refund', 'unhappy', 'charged', 'unacceptable', 'angry', 'شكوى', 'استرداد', 'زعلان'], category: 'Escalation', priority: 10,
    structured: { trigger: 'angry', action: 'Forward to the manager on +971 50 555 0101', note: 'Refunds are decided by the manager' } },
  { type: 'handoff_rule', language: 'both', tags: ['allergy', 'allergic', 'reaction', 'pregnant', 'pregnancy', 'rash', 'حساسية', 'حامل'], category: 'Escalation', priority: 10,
    structured: { trigger: 'sensitive', action: 'Ask a senior stylist to call the customer', note: 'Allergies, skin reactions and pregnancy' } },
  { type: 'handoff_rule', language: 'both', tags: ['human', 'person', 'manager', 'agent', 'staff', 'call', 'المدير', 'مدير', 'موظف', 'شخص'], category: 'Escalation', priority: 9,
    structured: { trigger: 'asks_human', action: 'Let the front desk take over', note: '' } },
];

export function demoKnowledge(isoAgo) {
  return ITEMS.map((item, i) => {
    const { title, content } = deriveTitleContent(item.type, item.structured, item.language);
    return {
      _id: `kb_${String(i + 1).padStart(3, '0')}`,
      type: item.type,
      title,
      content,
      language: item.language,
      category: item.category ?? '',
      tags: item.tags ?? [],
      priority: item.priority ?? 0,
      status: item.status ?? 'active',
      structured: item.type === 'product' ? { images: [], ...item.structured } : { ...item.structured },
      updatedAt: isoAgo({ days: 40 - i }),
    };
  });
}
