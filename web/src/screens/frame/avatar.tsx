// A person as every screen shows them: their photo when there is one, else
// initials on the tint of their colour (both from the core).
import { avatar } from '../../core/frame.ts';

export function Avatar({ id, name, photo, size = 32 }: { id: string; name: string; photo?: string | null; size?: number }) {
  const { initials, hue } = avatar(id, name);
  return (
    <span class={`avatar hue-${hue}`} style={{ width: `${size}px`, height: `${size}px` }} aria-hidden="true">
      {photo ? <img src={photo} alt="" /> : initials}
    </span>
  );
}
