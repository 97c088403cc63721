// Login check, operator notice, account deletion and the QR code of the device link.
import { checkPair, queryAuth, unauthorized } from '../http.js';

export function globalRoutes(router, sb) {
  router.get('/validate-instance', (req, res) => {
    if (!checkPair(sb, req.query.instanceId, req.query.token)) {
      res.status(401).json({ message: unauthorized(sb).message, data: { status: 'invalid' } });
      return;
    }
    res.json({ message: 'Instance is valid', data: { status: 'valid', instanceId: sb.instanceId } });
  });

  // The operators' notice needs no credentials: it is the same for every customer.
  router.get('/admin-message', (req, res) => {
    res.json({ data: sb.db.adminMessage });
  });

  router.get('/customer-delete-account', queryAuth(sb, 'token'), (req, res) => {
    // The session ends without a "disconnect" event: the client logs out on its own.
    sb.deleted = true;
    sb.cancelLinkTimer();
    sb.linked = false;
    res.json({ success: true, message: 'Your account has been deleted' });
  });
}

export function instanceRoutes(router, sb) {
  router.get('/instance/qrCode', async (req, res) => {
    if (sb.linked) {
      res.json({ message: 'Session already logged in', instanceId: sb.instanceId });
      return;
    }
    const qr = await sb.currentQr();
    res.json(sb.qrPayload(qr));
  });
}
