// Builds the sandbox's whole state for one of the data sets: demo, empty or large.
import { seededRandom } from '../util.js';
import { demoKnowledge } from './knowledge.js';
import { demoConversations, demoIgAccounts, largeConversations } from './conversations.js';
import { demoContacts, demoWaGroups, demoContactGroups, largeContactGroups, largeContacts, largeWaGroups } from './audience.js';
import { demoSchedules, largeSchedules, demoCampaigns, demoReports } from './activity.js';

export const DATA_SETS = ['demo', 'empty', 'large'];
export const LARGE_CONVERSATIONS = 10_000;
export const LARGE_CONTACTS = 2_000;
export const LARGE_CONTACT_GROUPS = 120;
export const LARGE_WA_GROUPS = 150;

function emptyProfile(instanceId) {
  return {
    instanceId,
    businessName: '', industry: 'other', country: '', city: '', timezone: '',
    languageDefault: 'auto', toneOfVoice: 'friendly', businessDescription: '', address: '',
    workingHours: [], phone: '', website: '', socialLinks: [], handoffPhone: '', handoffMessage: '',
  };
}

function demoProfile(instanceId) {
  const hours = [0, 1, 2, 3, 4, 5, 6].map((day) => ({
    day,
    isOpen: true,
    open: day === 5 ? '14:00' : '10:00',
    close: '21:00',
  }));
  return {
    ...emptyProfile(instanceId),
    businessName: 'Glow Salon',
    industry: 'salon',
    country: 'UAE',
    city: 'Dubai',
    timezone: 'Asia/Dubai',
    businessDescription: 'A neighbourhood hair and nail salon in Jumeirah. صالون تجميل للشعر والأظافر.',
    address: 'Al Wasl Road, Jumeirah 1',
    workingHours: hours,
    phone: '+97145550199',
    website: 'https://glowsalon.example',
    socialLinks: ['https://instagram.com/glowsalon.dxb'],
    handoffPhone: '+971505550101',
    handoffMessage: 'A team member will reply shortly.',
  };
}

export function buildSeed(kind, { now = Date.now(), instanceId }) {
  if (!DATA_SETS.includes(kind)) throw new Error(`unknown data set "${kind}"`);
  const rand = seededRandom(20260611);
  const isoAgo = ({ days = 0, hours = 0, minutes = 0 } = {}) =>
    new Date(now - ((days * 24 + hours) * 60 + minutes) * 60_000).toISOString();

  const state = {
    kind,
    adminMessage: '',
    ai: { enabled: true, autoReplyEnabled: false, autoReplyAvailable: true },
    autoReplyAcknowledgedAt: null,
    profile: emptyProfile(instanceId),
    knowledge: [],
    knowledgeImages: new Map(),
    conversations: [],
    igAccounts: [],
    contacts: [],
    waGroups: [],
    contactGroups: [],
    schedules: [],
    campaigns: [],
    reports: [],
    groupMessages: [],
    webhookUrl: '',
    excludedPhones: new Set(),
  };
  if (kind === 'empty') return state;

  state.ai = { enabled: true, autoReplyEnabled: true, autoReplyAvailable: true };
  state.autoReplyAcknowledgedAt = isoAgo({ days: 10 });
  state.profile = demoProfile(instanceId);
  state.knowledge = demoKnowledge(isoAgo);
  state.igAccounts = demoIgAccounts(now);
  state.waGroups = demoWaGroups();
  state.webhookUrl = 'https://hooks.glowsalon.example/webhook/whatsapp';

  if (kind === 'demo') {
    state.adminMessage = 'Scheduled maintenance on Sunday 02:00–03:00 (GST): sending may be delayed.';
    state.conversations = demoConversations(now);
    state.contacts = demoContacts(state.conversations);
  } else {
    state.conversations = largeConversations(now, LARGE_CONVERSATIONS, rand);
    state.contacts = largeContacts(LARGE_CONTACTS);
    state.waGroups = largeWaGroups(LARGE_WA_GROUPS);
  }
  state.contactGroups = kind === 'large' ? largeContactGroups(state.contacts, isoAgo, LARGE_CONTACT_GROUPS) : demoContactGroups(state.contacts, isoAgo);
  state.schedules = kind === 'large' ? largeSchedules(isoAgo, instanceId) : demoSchedules(isoAgo, instanceId);
  state.campaigns = demoCampaigns(isoAgo);
  const phones = state.contacts.map((c) => c.username).filter(Boolean);
  state.reports = demoReports(now, rand, phones, instanceId, kind === 'large' ? 5000 : 240);
  state.excludedPhones = new Set(phones.filter((_, i) => i % 12 === 11));
  return state;
}
